#pragma once
// The pattern the worksheet's inspectors share: a tool window of one worksheet on a thread of its
// own, refreshed whenever the worksheet posts EventRefresh. Only the inspectors of the worksheet
// being worked on (`CArbeitsblatt::WorkedOn`, the one whose window gained the focus last) show:
// that worksheet's window hides the others' when it gains the focus, and a refresh shows the
// inspector only when its worksheet is the one worked on (hiding the other worksheets' and the
// other inspectors of its kind), else hides it - a worksheet refreshed in the background (its
// search ended, its data changed) does not lay its inspector over the one worked on. A docked
// window carries a caption group of its own with a close button; floating, it has the system's
// title bar and the caption group gives its room to the body. While its worksheet's plan is
// optimised the window handles no events; another worksheet's search holds nothing.
//
// CInspektor is the object the worksheet keeps (a CVisual); InspektorWindow is the base of the
// window procedures' window objects.
#include "core/controls/Visual.h"
#include "platform/fw/FwWindow.h"

#include <string>
#include <vector>

class CArbeitsblatt;

// The kinds, numbered as the worksheet's inspector hooks number them.
constexpr int INSPEKTOR_TABELLE = 1;
constexpr int INSPEKTOR_BEWERTUNG = 2;
constexpr int INSPEKTOR_OEKO = 3;

// Controls every inspector window has.
constexpr int INSPEKTOR_CAPTION = 1;        // the caption group (docked only)
constexpr int INSPEKTOR_CAPTION_TEXT = 2;
constexpr int INSPEKTOR_CLOSE = 3;          // its close button
constexpr int kInspektorCaptionHeight = 12;

class CInspektor : public CVisual {
public:
    explicit CInspektor(int kind) : KIND(kind) {}
    ~CInspektor() override;

    int GetKind() const { return KIND; }
    void SetArbeitsblatt(CArbeitsblatt* sheet) { ARBEITSBLATT = sheet; }
    CArbeitsblatt* GetArbeitsblatt() const { return ARBEITSBLATT; }

    // EventRefresh to the window when it is open.
    void Notify();
    // True unless the window floats (Docked 16); a closed window counts as docked.
    bool IsDocked() const;
    // Hides or shows the open window when its state differs.
    void SetHidden(bool hidden);
    // Its thread has started, its window is not open yet.
    bool IsOpening() const { return THREAD != 0 && WIN == 0; }
    // CloseRequest, then waits until the window has gone (one still opening first until it is
    // open); nothing when it is neither open nor opening.
    void Close();

    // The inspectors of this kind whose windows are open, in the order they opened.
    static std::vector<CInspektor*> OpenWindows(int kind);
    // While its worksheet's plan is being optimised (without a worksheet: any plan) the window
    // takes no event: the search's candidates must not be read half made.
    bool HeldBySearch() const;

protected:
    friend class InspektorWindow;
    CArbeitsblatt* ARBEITSBLATT = nullptr;

private:
    int KIND;
};

class InspektorWindow : public FwWindow {
public:
    InspektorWindow(CInspektor& inspector, std::string procedureName);

    int OnEvent() override;
    int OnAccepted() override;
    // Shows this inspector and hides the other worksheets' and the others of its kind (or hides
    // this one when another worksheet is worked on), then RefreshContent and the framework's refresh.
    void Refresh(bool force = false) override;
    int Teardown() override;

protected:
    // A tool window with the caption group across its top (unless `caption` is false); the body
    // goes below it.
    WindowDesc Describe(const std::string& title, int width, int height, bool caption = true);
    // The control that moves up into the caption's room while the window floats.
    void SetBody(int control) { BODY = control; }
    // Joins the program-wide list, then creates and opens the window. 0, or the framework's level.
    int OpenInspector(const WindowDesc& desc);
    // Fills the window from the worksheet (on the inspector's thread).
    virtual void RefreshContent() {}
    // Docking: the caption group hides while floating and the body takes its room.
    void Dock(bool docked);

    CInspektor& INSPEKTOR;

private:
    void ShowForWorkedOn();
    int BODY = 0;
};
