// FileCheckNamed: a closed container checked whole, and mended where the mending is sure. SQLite's
// integrity check comes first (indexes rebuilt from their tables when repairing), then every
// table listed in varn_tables against its stored description: each record of the declared size,
// and the key columns beside it agreeing with the record. A key column that holds no value of its
// kind is rewritten from its record; two sound values that disagree are damage. The report names
// the first damage in German.
#include "platform/records/Storage.h"
#include "platform/values/PlainText.h"

#include <sys/file.h>

#include <cstring>
#include <utility>

using namespace RecordStorage;

// ---- checking a whole file -------------------------------------------------------------------

namespace {

bool ParseNumber(std::string_view text, int& out) {
    if (text.empty() || text.size() > 9) return false;
    out = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return false;
        out = out * 10 + (c - '0');
    }
    return true;
}

// One key component as a stored description gives it, with its column beside the record.
struct StoredComponent {
    Field field;
    std::string column;
};

// "size=N;NAME(L4@0,L4@4,);NAME!(S20@8,)" back into its parts; false for anything else.
bool ParseSignature(std::string_view sig, int& size, std::vector<StoredComponent>& out) {
    out.clear();
    size_t semi = sig.find(';');
    const std::string_view head = sig.substr(0, semi);
    if (head.substr(0, 5) != "size=" || !ParseNumber(head.substr(5), size) || size <= 0) return false;
    for (int key = 0; semi != std::string_view::npos; ++key) {
        sig.remove_prefix(semi + 1);
        semi = sig.find(';');
        const std::string_view part = sig.substr(0, semi);
        const size_t open = part.find('(');
        if (open == std::string_view::npos || open == 0 || part.back() != ')') return false;
        std::string_view list = part.substr(open + 1, part.size() - open - 2);
        if (list.empty()) return false;
        for (int comp = 0; !list.empty(); ++comp) {
            const size_t comma = list.find(',');
            if (comma == std::string_view::npos) return false;
            const std::string_view text = list.substr(0, comma);
            list.remove_prefix(comma + 1);
            size_t letters = 0;
            while (letters < text.size() && AsciiLetter(text[letters])) ++letters;
            const size_t at = text.find('@');
            if (at == std::string_view::npos || at < letters) return false;
            const std::string_view code = text.substr(0, letters);
            Field f;
            f.name = "K";
            if (!ParseNumber(text.substr(letters, at - letters), f.width) || !ParseNumber(text.substr(at + 1), f.offset))
                return false;
            int expected = 0;
            if (code == "B") f.type = FieldType::Byte, expected = 1;
            else if (code == "US") f.type = FieldType::Ushort, expected = 2;
            else if (code == "L") f.type = FieldType::Long, expected = 4;
            else if (code == "UL") f.type = FieldType::Ulong, expected = 4;
            else if (code == "R") f.type = FieldType::Real, expected = 8;
            else if (code == "D") f.type = FieldType::Decimal;
            else if (code == "S") f.type = FieldType::String;
            else if (code == "G") f.type = FieldType::Group;
            else return false;
            if (f.width <= 0 || (expected && f.width != expected) || (f.type == FieldType::Decimal && f.width > 10) ||
                f.offset > size - f.width)
                return false;
            f.stride = f.width;
            out.push_back({std::move(f), KeyColumn(key, comp)});
        }
    }
    return true;
}

bool IntegrityOk(Container& c) {
    sqlite3_stmt* st = nullptr;
    const bool ok = sqlite3_prepare_v2(c.db, "PRAGMA integrity_check(1)", -1, &st, nullptr) == SQLITE_OK &&
                    sqlite3_step(st) == SQLITE_ROW && sqlite3_column_text(st, 0) &&
                    std::string_view(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))) == "ok";
    sqlite3_finalize(st);
    return ok;
}

struct StoredTable {
    std::string name;
    int64_t size = 0;
    std::string signature;
};

using KeyFix = std::pair<int64_t, std::vector<KeyValue>>;   // row id, the key values of its record

// One table against its description; collects the rows whose key columns disagree.
int CheckTable(Container& c, const StoredTable& t, std::vector<StoredComponent>& comps, std::vector<KeyFix>& fixes,
               FileCheckReport& r) {
    const auto damaged = [&](int64_t record, std::string problem) {
        r.table = t.name;
        r.record = record;
        r.problem = std::move(problem);
        return ERR_INVALID_FILE;
    };
    int size = 0;
    if (!ParseSignature(t.signature, size, comps) || size != t.size)
        return damaged(0, "Die Beschreibung der Tabelle ist beschädigt.");
    std::string sql = "SELECT id, rec";
    for (const StoredComponent& k : comps) sql += ", " + k.column;
    // The row id keeps the order of adding: "id" must be it, not a column of its own.
    sql += ", rowid FROM " + SqlTable(t.name) + " ORDER BY rowid";
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(c.db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
        sqlite3_finalize(st);
        return damaged(0, "Die Tabelle fehlt oder ist unvollständig.");
    }
    // A buffer of the record's size to read the key fields with the layer's own conversions.
    RecordBuffer buffer(LayoutBuilder("PRUEFUNG").String("SATZ", size).Build());
    int err = ERR_NONE;
    int64_t ordinal = 0;
    int rc = SQLITE_DONE;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        ++ordinal;
        const int n = sqlite3_column_bytes(st, 1);
        const void* rec = sqlite3_column_blob(st, 1);
        if (sqlite3_column_type(st, 1) != SQLITE_BLOB || n != size || !rec) {
            err = damaged(ordinal, "Der Datensatz hat die falsche Länge (" + std::to_string(n) + " statt " +
                                       std::to_string(size) + " Bytes).");
            break;
        }
        const int rowidColumn = static_cast<int>(comps.size()) + 2;
        if (sqlite3_column_type(st, 0) != SQLITE_INTEGER ||
            sqlite3_column_int64(st, 0) != sqlite3_column_int64(st, rowidColumn)) {
            err = damaged(ordinal, "Die Tabelle ist beschädigt (Satznummer).");
            break;
        }
        std::memcpy(buffer.Bytes().data(), rec, static_cast<size_t>(size));
        std::vector<KeyValue> values;
        bool differs = false, mended = true;
        for (size_t i = 0; i < comps.size(); ++i) {
            values.push_back(FieldValue(buffer, comps[i].field));
            const KeyValue stored = Column(st, static_cast<int>(i) + 2);
            if (stored == values.back()) continue;
            differs = true;
            // Only a column that is no value of its kind at all (NULL, text for a number) is
            // plainly the damaged side. Two sound values that disagree leave no telling whether the
            // record or its column is wrong: that is damage, not something to mend by guessing.
            if (stored.index() == values.back().index()) mended = false;
        }
        if (differs && !mended) {
            err = damaged(ordinal, "Die Schlüsselspalten passen nicht zum Datensatz.");
            break;
        }
        if (differs) {
            if (fixes.empty()) {
                r.table = t.name;
                r.record = ordinal;
            }
            fixes.emplace_back(sqlite3_column_int64(st, 0), std::move(values));
        }
    }
    if (err == ERR_NONE && rc != SQLITE_DONE) err = damaged(ordinal + 1, "Der Datensatz kann nicht gelesen werden.");
    sqlite3_finalize(st);
    return err;
}

int ApplyFixes(Container& c, const StoredTable& t, const std::vector<StoredComponent>& comps,
               const std::vector<KeyFix>& fixes) {
    std::string sql = "UPDATE " + SqlTable(t.name) + " SET ";
    for (size_t i = 0; i < comps.size(); ++i) sql += (i ? ", " : "") + comps[i].column + " = ?" + std::to_string(i + 1);
    sql += " WHERE id = ?" + std::to_string(comps.size() + 1);
    sqlite3_stmt* st = nullptr;
    int err = MapSqlite(sqlite3_prepare_v2(c.db, sql.c_str(), -1, &st, nullptr));
    for (const KeyFix& fix : fixes) {
        if (err != ERR_NONE) break;
        for (size_t i = 0; i < fix.second.size(); ++i) Bind(st, static_cast<int>(i) + 1, fix.second[i]);
        sqlite3_bind_int64(st, static_cast<int>(comps.size()) + 1, fix.first);
        err = StepWrite(st);
    }
    sqlite3_finalize(st);
    return err;
}

} // namespace

int FileCheckNamed(std::string_view name, bool repair, FileCheckReport* report) {
    std::lock_guard lock(Mutex());
    FileCheckReport local;
    FileCheckReport& r = report ? *report : local;
    r = FileCheckReport{};
    const std::string display(name);
    DiskName n;
    if (!ParseName(name, n) || !n.single) return SetError(ERR_INVALID_NAME, display);
    if (const auto it = Containers().find(n.path); it != Containers().end() && !it->second.expired())
        return SetError(ERR_FILE_IN_USE, display);
    std::shared_ptr<Container> c;
    int err = AcquireContainer(n.path, false, LOCK_EX, c);
    if (err != ERR_NONE) return SetError(err, display);
    const auto damaged = [&](std::string problem) {
        r.problem = std::move(problem);
        return SetError(ERR_INVALID_FILE, display);
    };
    // SQLite's own structure first: records are read only from sound pages. Indexes that disagree
    // with their table are rebuilt from it.
    if (!IntegrityOk(*c) && (!repair || c->Exec("REINDEX") != ERR_NONE || !IntegrityOk(*c)))
        return damaged("Die innere Struktur der Datei ist beschädigt.");

    std::vector<StoredTable> tables;
    {
        sqlite3_stmt* st = nullptr;
        int rc = sqlite3_prepare_v2(c->db, "SELECT name, record_size, signature FROM varn_tables ORDER BY name", -1, &st, nullptr);
        while (rc == SQLITE_OK && (rc = sqlite3_step(st)) == SQLITE_ROW) {
            const auto* nm = sqlite3_column_text(st, 0);
            const auto* sig = sqlite3_column_text(st, 2);
            tables.push_back({nm ? reinterpret_cast<const char*>(nm) : "", sqlite3_column_int64(st, 1),
                              sig ? reinterpret_cast<const char*>(sig) : ""});
            rc = SQLITE_OK;
        }
        sqlite3_finalize(st);
        if (rc != SQLITE_DONE) return damaged("Das Verzeichnis der Tabellen ist beschädigt.");
    }
    for (const StoredTable& t : tables) {
        std::vector<StoredComponent> comps;
        std::vector<KeyFix> fixes;
        if (CheckTable(*c, t, comps, fixes, r) != ERR_NONE) return SetError(ERR_INVALID_FILE, display);
        if (fixes.empty()) continue;
        if (!repair) return damaged("Die Schlüsselspalten passen nicht zum Datensatz.");
        c->StopReaders();
        err = c->Begin();
        if (err == ERR_NONE) err = c->End(ApplyFixes(*c, t, comps, fixes));
        // Repaired keys that now collide in a unique key cannot be told apart without guessing.
        if (err == ERR_DUPLICATE_KEY) return damaged("Zwei Datensätze haben denselben eindeutigen Schlüssel.");
        if (err != ERR_NONE) return SetError(err, display);
        r.repaired += static_cast<int64_t>(fixes.size());
    }
    if (r.repaired == 0) r.table.clear(), r.record = 0;
    return SetError(ERR_NONE);
}
