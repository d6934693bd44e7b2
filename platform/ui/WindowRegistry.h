#pragma once
// What the files of the window operations share (Window.cpp, WindowControls.cpp, WindowLists.cpp):
// the registry of window models with each thread's windows, target and loops, and the helpers
// more than one of them calls. Not for the program, nor for the renderer or the driver: theirs is
// WindowInternal.h.
#include "platform/ui/Runtime.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowModel.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace WindowRegistry {

// Rows given as texts: fields separated by '|'.
class RowsSource : public ListSource {
public:
    explicit RowsSource(const std::vector<std::string>& rows)
    {
        for (const auto& r : rows) {
            std::vector<std::string> fields;
            size_t start = 0;
            for (size_t i = 0; i <= r.size(); ++i)
                if (i == r.size() || r[i] == '|') {
                    fields.push_back(r.substr(start, i - start));
                    start = i + 1;
                }
            rows_.push_back(std::move(fields));
        }
    }
    int64_t RowCount() override { return static_cast<int64_t>(rows_.size()); }
    std::string Field(int64_t row, int field) override
    {
        if (row < 1 || row > RowCount())
            return {};
        const auto& f = rows_[static_cast<size_t>(row - 1)];
        return field >= 1 && field <= static_cast<int>(f.size()) ? f[static_cast<size_t>(field - 1)] : std::string();
    }

private:
    std::vector<std::vector<std::string>> rows_;
};

struct Registry {
    std::map<int, std::unique_ptr<WindowModel>> windows;
    int nextId = 1;
    std::vector<int> stack[MAX_THREADS + 1];   // windows of each thread, in creation order
    int target[MAX_THREADS + 1] = {};
    int loopWindow[MAX_THREADS + 1] = {};      // the window whose loop returned the current event
    // Loops of a thread whose event waits for its default handling while a window opened by its
    // handler (a message box, a wait window) runs a loop of its own.
    struct Suspended {
        int nested = 0;
        int outer = 0;
        Event event;
        bool skip = false;
    };
    std::vector<Suspended> suspended[MAX_THREADS + 1];
    std::map<int, PropValue> system;
    int front = 0;
    PictureFormatFn format;
    PictureParseFn parse;
    TextWidthFn textWidth;
    LineHeightFn lineHeight;
    std::vector<PaintOp> noPaint;
    ListFormat noFormat;
};

Registry& R();
// Says once on stderr when a window model is touched without the baton.
void CheckBaton(const char* what);
WindowModel* Find(int window);
WindowModel* Target();                    // the calling thread's target window
ControlModel* TargetControl(int control);

// Window.cpp: a control's model from its description (and its children's); an event of a control
// posted to its window's thread.
bool HasTextValue(ControlKind k);
void AddControl(WindowModel& w, const ControlDesc& d, int parent, int& lastId);
void PostField(WindowModel& w, int code, int control, int key = 0);

// WindowControls.cpp: use variables shown in their controls, and taken from them. UpdateOne is
// false when the screen text does not fit the control's picture.
std::string Format(const PropValue& v, const std::string& picture);
void DisplayOne(WindowModel& w, ControlModel& c);
bool UpdateOne(WindowModel& w, ControlModel& c);

// WindowLists.cpp: a list's geometry and rows, the selection kept in sight, the layer's own
// handling of a list message, a column's left edge.
void SetupGeometry(ControlModel& c, int lineHeight);
int64_t RowCountOf(ControlModel& c);
void KeepVisible(ControlModel& c);
void ListDefault(WindowModel& w, ControlModel& c, const WindowMessage& m);
int ColumnX(const ControlModel& c, int column);

} // namespace WindowRegistry
