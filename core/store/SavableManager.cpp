/*
 * Implements the part interface on a sub-file. Init binds and registers it; StoreStep and Save
 * write the part's records inside one sub-file transaction; Undo, Redo and Load read a step back
 * into the part. Writing pulls records through PutRecord(1), PutRecord(2) and so on, and reading
 * hands them to TakeRecord between ClearData and AfterLoad. A failed write puts back the step
 * state taken before it. A read that hit a file error marks the sub-file, and StoreStep and Save
 * then refuse.
 */
#include "core/store/SavableManager.h"

#include "core/store/ProjektFileManager.h"

CSavableManager::CSavableManager() = default;

CSavableManager::~CSavableManager() = default;

void CSavableManager::DisposeSubfile() { FILEMANAGER.Release(); }

// ---- ISavable --------------------------------------------------------------------------------

uint8_t CSavableManager::Init(CProjektFileManager& fileManager, CSubfileManager* parent) {
    DefineSubfile(parent);
    return fileManager.Register(FILEMANAGER, *this);
}

void CSavableManager::Release(CProjektFileManager& fileManager) {
    fileManager.Unregister(FILEMANAGER, *this);
    FILEMANAGER.Release();
}

uint8_t CSavableManager::StoreStepInTransaction() {
    if (FILEMANAGER.TakeNewStep() != STORE_DONE) return STORE_REFUSED;
    RecordFile& file = *FILEMANAGER.File();
    // The loop stops at the first PutRecord that does not return STORE_DONE, and that is no
    // failure. Only a FileAdd error refuses the step.
    for (int n = 1; PutRecord(n) == STORE_DONE; ++n) {
        FILEMANAGER.PrimeKey();
        if (FileAdd(file) != ERR_NONE) return STORE_REFUSED;
    }
    return STORE_DONE;
}

uint8_t CSavableManager::StoreStep() {
    // Content that did not load completely must not become a step.
    if (!FILEMANAGER.File() || FILEMANAGER.LoadFailed()) return STORE_REFUSED;
    const auto before = FILEMANAGER.GetStepState();
    SubfileTransaction t(*FILEMANAGER.File());
    // The inner result goes through Finish. Whatever Finish returns decides whether the earlier
    // step state is put back.
    const uint8_t result = t.Finish(t.Started() ? StoreStepInTransaction() : STORE_REFUSED);
    if (result != STORE_DONE) FILEMANAGER.SetStepState(before);
    return result;
}

bool CSavableManager::CanUndo(int n) { return FILEMANAGER.CanUndo(n); }

bool CSavableManager::CanRedo(int n) { return FILEMANAGER.CanRedo(n); }

uint8_t CSavableManager::Undo(int n) {
    if (!FILEMANAGER.CanUndo(n)) return STORE_REFUSED;
    FILEMANAGER.StepBack(n);
    // Mode 3 rereads through fetch, not from the sub-file's start or next position.
    return Reload(3);
}

uint8_t CSavableManager::Redo(int n) {
    if (!FILEMANAGER.CanRedo(n)) return STORE_REFUSED;
    FILEMANAGER.StepForward(n);
    return Reload(3);
}

uint8_t CSavableManager::ResetNew() { return ResetData(); }

uint8_t CSavableManager::Save() {
    if (!FILEMANAGER.File() || FILEMANAGER.LoadFailed()) return STORE_REFUSED;
    // Deleting the steps and writing the one left is one transaction: a failure keeps the steps.
    const auto before = FILEMANAGER.GetStepState();
    SubfileTransaction t(*FILEMANAGER.File());
    uint8_t result = t.Started() ? FILEMANAGER.DeleteAll(false) : STORE_REFUSED;
    if (result == STORE_DONE) result = StoreStepInTransaction();
    result = t.Finish(result);
    if (result != STORE_DONE) FILEMANAGER.SetStepState(before);
    return result;
}

uint8_t CSavableManager::Load(bool fromStart) { return Reload(fromStart ? 1 : 2); }

uint8_t CSavableManager::DeleteAllSteps() { return FILEMANAGER.DeleteAll(false); }

int32_t CSavableManager::CountInstances() { return FILEMANAGER.countInstances(); }

// ---- the part's own operations ---------------------------------------------------------------

void CSavableManager::DefineSubfile(CSubfileManager*) {}

uint8_t CSavableManager::ResetData() { return STORE_FILE_ERROR; }

void CSavableManager::ClearData() {}

// Any result other than STORE_DONE only ends Reload's loop and does not mark the load failed.
uint8_t CSavableManager::TakeRecord() { return STORE_FILE_ERROR; }

// Ends the write loop at once, so with this default a step holds no records.
uint8_t CSavableManager::PutRecord(int) { return STORE_FILE_ERROR; }

void CSavableManager::AfterLoad() {}

uint8_t CSavableManager::Reload(int mode) {
    ClearData();
    uint8_t rc = mode == 1 ? FILEMANAGER.load(true) : mode == 2 ? FILEMANAGER.load(false) : FILEMANAGER.fetch();
    // Only STORE_FILE_ERROR counts as failure. Another code from the first read or ReadNextInStep
    // just ends the loop, so an empty sub-file loads nothing without failing.
    bool failed = rc == STORE_FILE_ERROR;
    while (rc == STORE_DONE && TakeRecord() == STORE_DONE) {
        rc = FILEMANAGER.ReadNextInStep();
        failed = failed || rc == STORE_FILE_ERROR;
    }
    // Set on every reload, so a later complete read clears an earlier failure.
    FILEMANAGER.SetLoadFailed(failed);
    AfterLoad();
    return failed ? STORE_FILE_ERROR : STORE_DONE;
}
