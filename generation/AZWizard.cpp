/*
 * Runs the four-page dialog that collects a shift-group count and a calculation time limit for a
 * CAZPOptimizer, and lets the user open the definition pool before generating. AZWizardWindow
 * supplies the pages, their control ids and the page rules to CGenerationWizard. The base class
 * builds the window and moves between pages, then calls back Apply when the dialog completes and
 * WriteSettings when it closes. In optimise mode the group page is skipped and the optimizer's
 * group count is left alone; otherwise the count starts at the smallest value the caller passes.
 * Both values are read from and written back to the INI section kSection.
 */
#include "generation/AZWizard.h"

#include <algorithm>

#include "assessment/definitions/Definitionspool.h"
#include "generation/AZPOptimizer.h"
#include "generation/GenerationWizard.h"
#include "platform/ui/Runtime.h"
#include "platform/ui/Window.h"
#include "platform/values/Picture.h"

namespace {

constexpr const char* kSection = "AZWizard";
// Shared by the constructor's clamp, the stored-setting check and the spin control's range.
constexpr long kGroupsLow = 1, kGroupsHigh = 255;

// Ids continue from 6, above the base class's band ids 1 to 5, so the two sets never clash inside
// one window.
enum AZControl {
    AZ_SHEET = 6, AZ_TAB1, AZ_TEXT1, AZ_GRUPPEN_PROMPT, AZ_GRUPPEN, AZ_WAZ_PROMPT, AZ_WAZ, AZ_WAZ_UNIT,
    AZ_TAB2, AZ_TEXT2, AZ_DEFPOOL_PROMPT, AZ_DEFPOOL,
    AZ_TAB3, AZ_TEXT3, AZ_TIMEOUT_PROMPT, AZ_TIMEOUT, AZ_TIMEOUT_UNIT,
    AZ_TAB4, AZ_TEXT4, AZ_OK_PROMPT, AZ_OK, AZ_CANCEL, AZ_PREV, AZ_NEXT,
};
// Pins the ids that are passed to the base class or tested in code; inserting or removing an
// enumerator shifts them and fails the build here.
static_assert(AZ_GRUPPEN == 10 && AZ_TAB2 == 14 && AZ_DEFPOOL == 17 && AZ_TIMEOUT == 21 && AZ_OK == 26 &&
              AZ_NEXT == 29);

class AZWizardWindow : public CGenerationWizard {
public:
    // smallest is clamped into 1..255 before it serves as the spin's lower bound and as the start
    // count; pool may be null, which disables the pool button and makes EditPool do nothing.
    AZWizardWindow(CAZPOptimizer& optimizer, long smallest, CDefinitionspool* pool, uint8_t mode, double hours)
        : CGenerationWizard({"AZWizard", "P78$WINDOW", "Arbeitszeitplan generieren",
                             "Assistent zur Arbeitszeitplan-Generierung",
                             "Dieser Assistent leitet Sie in mehreren Schritten durch alle Einstellungen, die zur "
                             "Generierung des Arbeitszeitplans benötigt werden."},
                            {AZ_SHEET, AZ_TIMEOUT, AZ_DEFPOOL, AZ_OK, AZ_CANCEL, AZ_PREV, AZ_NEXT}, 4),
          optimizer_(optimizer), pool_(pool), mode_(mode), hours_(hours),
          smallest_(std::clamp(smallest, kGroupsLow, kGroupsHigh))
    {
        // A stored value that is out of range or not wholly numeric leaves the member as it was
        // (see ReadSetting).
        ReadSetting(kSection, "Preserved-Timeout", timeout, 0, 8640001);
        ReadSetting(kSection, "Preserved-AnzahlGruppen", groups, kGroupsLow, kGroupsHigh);
        // The remembered count is only a start when optimising; a new plan starts at the fewest
        // groups that can cover the busiest day.
        if (mode_ != AZWIZARD_OPTIMIZE)
            groups = smallest_;
        // Optimising opens on page 2; with the back button disabled there, the group page is never
        // shown.
        if (mode_ == AZWIZARD_OPTIMIZE)
            page = 2;
    }

    // Bound to the spin control; in optimise mode it keeps the stored value, which WriteSettings
    // writes back unchanged.
    long groups = 1;

protected:
    void DescribePages(ControlDesc& sheet) override
    {
        ControlDesc p1 = Ctl::Tab("Schichtgruppen").Id(AZ_TAB1).Name("?TAB1");
        p1.Add(Ctl::Prompt("Die Anzahl der Schichtgruppen definiert zusammen mit der Länge des Bezugsrahmens die "
                           "Zykluslänge des Arbeitszeitplans, sowie die durchschnittliche Wochenarbeitszeit.")
                   .Id(AZ_TEXT1).At(10, kPageTextTop, kPageTextWidth, kPageTextHeight));
        p1.Add(Ctl::Prompt("Anzahl Schichtgruppen:").Id(AZ_GRUPPEN_PROMPT).At(10, kPageRow1, 110, 10));
        p1.Add(Ctl::Spin("@n3", kGroupsLow, kGroupsHigh).Id(AZ_GRUPPEN).Name("?ANZAHLGRUPPEN").Use(UseVar(groups))
                   .At(150, kPageRow1 - 2, 40, 13));
        p1.Add(Ctl::Prompt("resultierende Wochenarbeitszeit:").Id(AZ_WAZ_PROMPT).At(10, kPageRow2, 130, 10));
        // Left empty here; ShowPage fills it with the weekly hours for the current group count.
        p1.Add(Ctl::Prompt("").Id(AZ_WAZ).Name("?WAZ").At(150, kPageRow2, 40, 10));
        p1.Add(Ctl::Prompt("Stunden").Id(AZ_WAZ_UNIT).At(194, kPageRow2, 50, 10));

        ControlDesc p2 = Ctl::Tab("Definitionspool").Id(AZ_TAB2).Name("?TAB2");
        p2.Add(Ctl::Prompt("Im Definitionspool können Sie alle Rahmenbedingungen festlegen, die Einfluß auf die "
                           "Erzeugung des Arbeitszeitplans haben. Sie können die voreingestellten Werte auch ohne "
                           "Änderung übernehmen.")
                   .Id(AZ_TEXT2).At(10, kPageTextTop, kPageTextWidth, kPageTextHeight));
        p2.Add(Ctl::Prompt("Rahmenbedingungen festlegen:").Id(AZ_DEFPOOL_PROMPT).At(10, kPageRow1, 120, 10));
        p2.Add(Ctl::Button("Definitionspool anzeigen").Id(AZ_DEFPOOL).Name("?BUTTONDEFPOOL").Icon("mini_defpool.ico")
                   .Disabled(pool_ == nullptr).At(150, kPageRow1 - 4, 110, 16));

        // The timeout page comes from the base class, which binds its entry to the shared timeout
        // member.
        ControlDesc p3 = TimeoutPage(AZ_TAB3, AZ_TEXT3, AZ_TIMEOUT_PROMPT, AZ_TIMEOUT_UNIT);
        p3.Name("?TAB3");

        ControlDesc p4 = Ctl::Tab("Generierung").Id(AZ_TAB4).Name("?TAB4");
        p4.Add(Ctl::Prompt("Sie haben alle benötigten Einstellungen vorgenommen. Klicken Sie jetzt auf "
                           "\"Arbeitszeitplan generieren\", um die Generierung zu starten. Bereits vorhandene "
                           "Einträge im Arbeitszeitplan werden überschrieben.")
                   .Id(AZ_TEXT4).At(10, kPageTextTop, kPageTextWidth, kPageTextHeight));
        p4.Add(Ctl::Prompt("Generierung starten:").Id(AZ_OK_PROMPT).At(10, kPageRow1, 110, 10));
        p4.Add(Ctl::Button("Arbeitszeitplan generieren").Id(AZ_OK).Name("?BUTTONOK").Icon("generieren.ico")
                   .At(150, kPageRow1 - 4, 120, 16));

        sheet.Add(std::move(p1)).Add(std::move(p2)).Add(std::move(p3)).Add(std::move(p4));
    }

    void ShowPage() override
    {
        // Re-applied on every refresh, so the spin cannot go below smallest_.
        PropertySet(AZ_GRUPPEN, Prop::RangeLow, smallest_);
        // Weekly hours divided over the groups: 168 hours and 4 groups show 42.00. The zero check
        // only guards the division.
        const double waz = groups > 0 ? hours_ / static_cast<double>(groups) : 0.0;
        PropertySet(AZ_WAZ, Prop::Text, FormatPicture(waz, "@n-9`2"));
        // When optimising the group count stays as it is, so its page cannot be reached.
        const bool prev = page > 2 || (page == 2 && mode_ != AZWIZARD_OPTIMIZE);
        if (prev)
            ControlEnable(AZ_PREV);
        else
            ControlDisable(AZ_PREV);
        if (page < pages_)
            ControlEnable(AZ_NEXT);
        else
            ControlDisable(AZ_NEXT);
    }

    int OnAccepted() override
    {
        // Accepting the spin's value recomputes the weekly hours at once instead of passing the
        // event to the base class.
        if (EventAccepted() == AZ_GRUPPEN) {
            Refresh();
            return LEVEL_BENIGN;
        }
        return CGenerationWizard::OnAccepted();
    }

    int OnNewSelection() override
    {
        if (EventControl() == AZ_GRUPPEN) {
            // Copies the spin's screen value into groups first, so Refresh computes the hours from
            // the new count.
            ControlUpdate(AZ_GRUPPEN);
            Refresh();
        }
        return CGenerationWizard::OnNewSelection();
    }

    // 0 means the page has no field, so EnterPage focuses "weiter >>", or the OK button on the
    // last page.
    int PageField() const override { return page == 1 ? AZ_GRUPPEN : page == 3 ? AZ_TIMEOUT : 0; }

    void EditPool() override
    {
        if (pool_)
            pool_->EditForAZWizard();
    }

    void Apply() override
    {
        optimizer_.Timeout(TimeoutForGenerator());
        // Runs only on completion. The group count reaches the optimizer only for a new plan, so
        // an optimised plan keeps its count.
        if (mode_ != AZWIZARD_OPTIMIZE)
            optimizer_.GroupCount(groups);
    }

    void WriteSettings() override
    {
        // Runs on every close, cancelled or not, so the entered values are offered again next
        // time.
        WriteSetting(kSection, "Preserved-Timeout", timeout);
        WriteSetting(kSection, "Preserved-AnzahlGruppen", groups);
    }

private:
    CAZPOptimizer& optimizer_;
    CDefinitionspool* pool_;
    uint8_t mode_;
    double hours_;
    long smallest_;
};

} // namespace

void AZWizard(CAZPOptimizer& optimizer, long smallestGroupCount, CDefinitionspool* pool, uint8_t mode,
              double weeklyHours)
{
    // Blocks until the dialog closes; RunWizard leaves the outcome in LastResponse.
    AZWizardWindow w(optimizer, smallestGroupCount, pool, mode, weeklyHours);
    w.RunWizard();
}
