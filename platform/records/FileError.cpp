/*
 * Keeps the code and file name of the last file operation per thread, and turns codes into texts.
 * SetError records both; ErrorCode and ErrorFile read them back. ErrorText and ErrorTextFor look a
 * code up in one table and prefer the locale's message for its key over the built-in text.
 * ErrorOfErrno folds system error numbers into the program's codes before a caller sets them.
 */
#include "platform/records/FileError.h"

#include "platform/values/Locale.h"

#include <cerrno>

namespace {

// One row per known code: the code, the locale message key, and the text used when the locale has
// no message for that key.
struct Entry { int code; const char* key; const char* text; };

// The one table of file error texts: the locale's message of the key, else the text here.
constexpr Entry kTexts[] = {
    {ERR_NONE, "Datei.KeinFehler", "Kein Fehler"},
    {ERR_FILE_NOT_FOUND, "Datei.NichtGefunden", "Datei nicht gefunden"},
    {ERR_PATH_NOT_FOUND, "Datei.PfadNichtGefunden", "Pfad nicht gefunden"},
    {ERR_ACCESS_DENIED, "Datei.ZugriffVerweigert", "Zugriff verweigert"},
    {ERR_WRITE_PROTECTED, "Datei.NurLesen", "Der Datenträger ist schreibgeschützt"},
    {ERR_FILE_IN_USE, "Datei.Benutzt", "Die Datei wird bereits von einem anderen Programm benutzt"},
    {ERR_NO_RECORD, "Datei.KeinWeitererSatz", "Kein weiterer Datensatz vorhanden"},
    {ERR_RECORD_NOT_FOUND, "Datei.SatzNichtGefunden", "Datensatz nicht gefunden"},
    {ERR_INVALID_FILE, "Datei.Ungueltig", "Ungültige oder beschädigte Datendatei"},
    {ERR_DISK_FULL, "Datei.Voll", "Der Datenträger ist voll"},
    {ERR_NOT_OPEN, "Datei.NichtGeoeffnet", "Die Datei ist nicht geöffnet"},
    {ERR_DUPLICATE_KEY, "Datei.SchluesselVorhanden", "Der Schlüsselwert ist bereits vorhanden"},
    {ERR_INVALID_NAME, "Datei.NameUngueltig", "Ungültiger Dateiname"},
    {ERR_LAYOUT_MISMATCH, "Datei.SatzaufbauFalsch", "Der Satzaufbau der Datei passt nicht"},
    {ERR_TRANSACTION, "Datei.TransaktionFehlgeschlagen", "Die Transaktion ist fehlgeschlagen"},
    {ERR_ALREADY_OPEN, "Datei.BereitsGeoeffnet", "Die Datei ist bereits geöffnet"},
    {ERR_REMOVE_OPEN, "Datei.GeoeffnetLoeschen", "Eine geöffnete Datei kann nicht gelöscht werden"},
    {ERR_TRANSACTION_ACTIVE, "Datei.TransaktionAktiv", "Es ist bereits eine Transaktion aktiv"},
    {ERR_FILE_SYSTEM, "Datei.Dateisystem", "Fehler im Dateisystem"},
    {ERR_NAME_TOO_LONG, "Datei.NameZuLang", "Der Dateiname ist zu lang"},
};

// Thread-local, so an error set on one thread never shows through ErrorCode or ErrorFile on
// another.
thread_local int tCode = 0;
thread_local std::string tFile;

} // namespace

int ErrorCode() { return tCode; }
std::string ErrorText() { return ErrorTextFor(tCode); }
std::string ErrorFile() { return tFile; }

// Linear search of the table. A code not in it, say 99, gets the generic key with "99" as its
// argument, which gives "Fehler 99" when the locale has no message.
std::string ErrorTextFor(int code) {
    for (const Entry& e : kTexts)
        if (e.code == code) return LocaleMessageOr(e.key, e.text);
    return LocaleMessageOr("Datei.Fehler", "Fehler %1", {std::to_string(code)});
}

// EACCES, EPERM and EISDIR all read as access denied, and ENOSPC and EDQUOT both read as disk
// full. Every other number, 0 included, becomes ERR_FILE_SYSTEM.
int ErrorOfErrno(int e) {
    switch (e) {
    case ENOENT: return ERR_FILE_NOT_FOUND;
    case ENOTDIR: return ERR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EISDIR: return ERR_ACCESS_DENIED;
    case EROFS: return ERR_WRITE_PROTECTED;
    case ENAMETOOLONG: return ERR_NAME_TOO_LONG;
    case EWOULDBLOCK: return ERR_FILE_IN_USE;
    case ENOSPC:
    case EDQUOT: return ERR_DISK_FULL;
    default: return ERR_FILE_SYSTEM;
    }
}

int SetError(int code, std::string_view file) {
    tCode = code;
    // Success clears the file name, so ErrorFile is empty after a good operation. Any nonzero code
    // keeps the given name, which may itself be empty.
    if (code == 0) tFile.clear();
    else tFile.assign(file);
    return code;
}
