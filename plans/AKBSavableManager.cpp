/*
 * Moves the staff demand between CAKBData and the AKB record buffer. PutRecord copies span n's
 * BEGINN, ENDE and ANZAHL into the buffer, and TakeRecord reads the same three fields back and
 * appends the span. AfterLoad passes control to CAKBData once all records are in, and ResetData
 * leaves one empty week.
 */
#include "plans/AKBSavableManager.h"

#include "core/store/Files.h"
#include "plans/AKBData.h"

void CAKBSavableManager::DefineSubfile(CSubfileManager* parent)
{
    FileManager().Init("Arbeitskraeftebedarf", ::AKB, parent);
}

uint8_t CAKBSavableManager::ResetData()
{
    AKB.Clear();
    AKB.ResetWeeks(1);
    return STORE_DONE;
}

void CAKBSavableManager::ClearData() { AKB.Clear(); }

uint8_t CAKBSavableManager::TakeRecord()
{
    CAKBEintrag span;
    span.TERMIN.BEGINN = uint32_t(::AKB.GetInt("BEGINN"));
    span.TERMIN.ENDE = uint32_t(::AKB.GetInt("ENDE"));
    span.ANZAHL = uint8_t(::AKB.GetInt("ANZAHL"));
    AKB.AppendLoaded(span);
    return STORE_DONE;
}

uint8_t CAKBSavableManager::PutRecord(int n)
{
    const CAKBEintrag* span = AKB.GetByIndex(n);
    if (!span)
        return STORE_REFUSED;
    ::AKB.SetInt("BEGINN", span->TERMIN.BEGINN);
    ::AKB.SetInt("ENDE", span->TERMIN.ENDE);
    ::AKB.SetInt("ANZAHL", span->ANZAHL);
    return STORE_DONE;
}

void CAKBSavableManager::AfterLoad() { AKB.AfterLoad(); }
