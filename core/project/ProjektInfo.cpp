/*
 * CProjektInfo keeps the project information as the INFO record in the "Projektinfo" sub-file run
 * by FILEMANAGER. Storing a step adds the record under a new step, and undo and redo move the step
 * and fetch its record. Each successful change ends with SaveRecord, so the saved copy tracks the
 * current step.
 */
#include "core/project/ProjektInfo.h"

#include "core/store/Files.h"
#include "core/project/ProjektDialogs.h"
#include "core/store/ProjektFileManager.h"
#include "platform/fw/FwWindow.h"

// The INFO record buffer is shared by the whole program; the sub-file's saved copy always holds
// the record of the current step, so that whatever was left in the buffer (a cancelled dialog)
// never reaches the file.

CProjektInfo::CProjektInfo() = default;
CProjektInfo::~CProjektInfo() = default;

int CProjektInfo::Edit()
{
    // The buffer is restored before the dialog, so the dialog starts from the current step. After
    // cancel it is restored again, dropping whatever the dialog left in INFO.
    FILEMANAGER.RestoreRecord();
    if (UpdateProjektinfo(*this) == RESPONSE_COMPLETED) {
        FILEMANAGER.SaveRecord();
        StoreStep();
    } else {
        FILEMANAGER.RestoreRecord();
    }
    return 0;
}

void CProjektInfo::RefreshTree(int level, CTree& tree)
{
    tree.AddEntry(*this, level, GetText(), GetIcon());
}

uint8_t CProjektInfo::TakeRequest(int request, const std::string&)
{
    // Edit always returns 0, so an open request yields 0, and every other request is refused.
    if (request == TREE_OPEN)
        return static_cast<uint8_t>(Edit());
    return STORE_REFUSED;
}

uint8_t CProjektInfo::Init(CProjektFileManager& fileManager, CSubfileManager* parent)
{
    FILEMANAGER.Init("Projektinfo", INFO, parent);
    return fileManager.Register(FILEMANAGER, *this);
}

void CProjektInfo::Release(CProjektFileManager& fileManager)
{
    fileManager.Unregister(FILEMANAGER, *this);
    FILEMANAGER.Release();
}

uint8_t CProjektInfo::StoreStep()
{
    if (!FILEMANAGER.File())
        return STORE_REFUSED;
    // The step state is captured first so that a refused step or a failed FileAdd rolls the
    // position back.
    const auto before = FILEMANAGER.GetStepState();
    uint8_t result = FILEMANAGER.TakeNewStep();
    if (result == STORE_DONE) {
        FILEMANAGER.PrimeKey();
        if (FileAdd(INFO) != ERR_NONE)
            result = STORE_REFUSED;
    }
    if (result != STORE_DONE)
        FILEMANAGER.SetStepState(before);
    else
        FILEMANAGER.SaveRecord();
    return result;
}

bool CProjektInfo::CanUndo(int n)
{
    return FILEMANAGER.CanUndo(n);
}

bool CProjektInfo::CanRedo(int n)
{
    return FILEMANAGER.CanRedo(n);
}

uint8_t CProjektInfo::Undo(int n)
{
    if (!FILEMANAGER.CanUndo(n))
        return STORE_REFUSED;
    // If the fetch fails, the position is stepped forward again, so a failed undo leaves the step
    // unchanged.
    FILEMANAGER.StepBack(n);
    uint8_t result = FILEMANAGER.fetch();
    if (result == STORE_DONE)
        FILEMANAGER.SaveRecord();
    else
        FILEMANAGER.StepForward(n);
    return result;
}

uint8_t CProjektInfo::Redo(int n)
{
    if (!FILEMANAGER.CanRedo(n))
        return STORE_REFUSED;
    FILEMANAGER.StepForward(n);
    uint8_t result = FILEMANAGER.fetch();
    if (result == STORE_DONE)
        FILEMANAGER.SaveRecord();
    else
        FILEMANAGER.StepBack(n);
    return result;
}

uint8_t CProjektInfo::ResetNew()
{
    // Clearing first makes the empty record the current step.
    INFO.Clear();
    return StoreStep();
}

uint8_t CProjektInfo::Save()
{
    if (!FILEMANAGER.File())
        return STORE_REFUSED;
    // Saving first restores the current step's record and fetches it, so a buffer left dirty never
    // reaches the file.
    FILEMANAGER.RestoreRecord();
    if (FILEMANAGER.FetchKeep() != STORE_DONE)
        return STORE_REFUSED;
    return FILEMANAGER.Compact();
}

uint8_t CProjektInfo::Load(bool fromStart)
{
    return FILEMANAGER.load(fromStart);
}

uint8_t CProjektInfo::DeleteAllSteps()
{
    return FILEMANAGER.DeleteAll(false);
}

int32_t CProjektInfo::CountInstances()
{
    return FILEMANAGER.countInstances();
}
