/*
 * Routes settings reads and writes and the procedure stack through replaceable function objects,
 * and stores and restores a window's place and size in a settings section. Settings and Stack are
 * function-local statics, so their setters may be called before or after the first use. When a
 * function is empty, reads give their default, writes are dropped and the procedure stack falls
 * back to GlobalErrorHandler. Storing and restoring are split in two layers: FwStoreGeometry and
 * FwRestoreGeometry work only on a WindowGeometry through key callbacks, and the window layer
 * reads that geometry from the window's properties and writes changes back.
 */
#include "platform/fw/FwSettings.h"

#include "platform/fw/FwError.h"

#include "platform/ui/Window.h"
#include "platform/ui/WindowModel.h"

#include <cstdlib>
#include <string>
#include <tuple>
#include <vector>

namespace {
FwSettingsAccess& Settings()
{
    static FwSettingsAccess s;
    return s;
}

FwProcedureStack& Stack()
{
    static FwProcedureStack s;
    return s;
}
} // namespace

void FwSetSettings(FwSettingsAccess access) { Settings() = std::move(access); }

std::string FwSettingsRead(const std::string& section, const std::string& key, const std::string& defaultValue)
{
    return Settings().read ? Settings().read(section, key, defaultValue) : defaultValue;
}

void FwSettingsWrite(const std::string& section, const std::string& key, const std::string& value)
{
    if (Settings().write)
        Settings().write(section, key, value);
}

void FwSetProcedureStack(FwProcedureStack stack) { Stack() = std::move(stack); }

void FwPushProcedure(const std::string& name)
{
    if (Stack().push)
        Stack().push(name);
    else
        GlobalErrorHandler.PushProcedure(name);
}

void FwPopProcedure()
{
    if (Stack().pop)
        Stack().pop();
    else
        GlobalErrorHandler.PopProcedure();
}

namespace {
// A stored number as the settings file reads one: its leading digits, 0 when there are none.
long StoredNumber(const std::string& text)
{
    // strtol takes leading blanks, a sign and digits. "12abc" gives 12, while "" and "abc" give 0,
    // so a missing key reads as 0.
    return std::strtol(text.c_str(), nullptr, 10);
}

WindowGeometry GeometryOf(int window)
{
    WindowGeometry g;
    g.x = static_cast<long>(PropertyGet(window, 0, Prop::Xpos, 0).Int());
    g.y = static_cast<long>(PropertyGet(window, 0, Prop::Ypos, 0).Int());
    g.width = static_cast<long>(PropertyGet(window, 0, Prop::Width, 0).Int());
    g.height = static_cast<long>(PropertyGet(window, 0, Prop::Height, 0).Int());
    // A place the renderer imposed to make room for another window is not the window's own.
    if (const WindowModel* m = WindowFind(window))
        for (auto [prop, value] : {std::pair{Prop::Xpos, &g.x}, std::pair{Prop::Ypos, &g.y},
                                   std::pair{Prop::Width, &g.width}, std::pair{Prop::Height, &g.height}})
            if (auto it = m->indexed.find({static_cast<int>(prop), PLACE_OWN}); it != m->indexed.end())
                *value = static_cast<long>(it->second.Int());
    g.maximized = PropertyGet(window, 0, Prop::Maximize, 0).Bool();
    g.iconized = PropertyGet(window, 0, Prop::Iconize, 0).Bool();
    g.resizable = PropertyGet(window, 0, Prop::Resizable, 0).Bool();
    return g;
}
} // namespace

void FwStoreGeometry(const WindowGeometry& window,
                     const std::function<void(const std::string& key, const std::string& value)>& write)
{
    // An iconized window writes nothing, so the last stored place survives. A maximized one writes
    // only "Maximize", leaving the earlier place and size stored. Width and height are written
    // only for resizable windows.
    if (window.iconized)
        return;
    write("Maximize", window.maximized ? "Yes" : "No");
    if (window.maximized)
        return;
    write("XPos", std::to_string(window.x));
    write("YPos", std::to_string(window.y));
    if (window.resizable) {
        write("Height", std::to_string(window.height));
        write("Width", std::to_string(window.width));
    }
}

bool FwRestoreGeometry(WindowGeometry& window, const std::function<std::string(const std::string& key)>& read)
{
    const std::string maximize = read("Maximize");
    // Any other value, including the empty one of a section never written, means there is nothing
    // to restore: false, and the caller leaves the window alone.
    if (maximize != "Yes" && maximize != "No")
        return false;
    window.maximized = maximize == "Yes";
    if (window.maximized)
        return true;
    const std::string x = read("XPos");
    // No XPos, as a store of a maximized window leaves it, keeps the current place and size but
    // still counts as restored.
    if (x.empty())
        return true;
    // No screen is that large: a place or size beyond it would put the window where nobody can
    // reach it, so the window keeps its own then.
    constexpr long kLargest = 16384;
    const long px = StoredNumber(x), py = StoredNumber(read("YPos"));
    // X and y are taken together or not at all. Example: XPos "20000" is out of range, so both
    // stay; "-300" and "100" are both taken.
    if (px > -kLargest && px < kLargest && py > -kLargest && py < kLargest) {
        window.x = px;
        window.y = py;
    }
    if (window.resizable) {
        // A missing or broken size would make the window vanish; it keeps its own size then.
        const long width = StoredNumber(read("Width"));
        const long height = StoredNumber(read("Height"));
        if (width > 0 && height > 0 && width < kLargest && height < kLargest) {
            window.width = width;
            window.height = height;
        }
    }
    return true;
}

void FwStoreWindowGeometry(int window, const std::string& section)
{
    if (!WindowExists(window))
        return;
    FwStoreGeometry(GeometryOf(window),
                    [&](const std::string& key, const std::string& value) { FwSettingsWrite(section, key, value); });
}

void FwRestoreWindowGeometry(int window, const std::string& section)
{
    if (!WindowExists(window))
        return;
    // The window's current values are kept so that only the ones the settings change are set
    // again.
    const WindowGeometry before = GeometryOf(window);
    WindowGeometry g = before;
    // A missing key reads as "", which FwRestoreGeometry treats as not stored.
    if (!FwRestoreGeometry(g, [&](const std::string& key) { return FwSettingsRead(section, key, ""); }))
        return;
    // The maximize flag is set in both cases, so a stored "No" also sets Maximize off.
    PropertySet(window, 0, Prop::Maximize, g.maximized, 0);
    if (g.maximized)
        return;
    // Only what the settings changed: the window's own values stay untouched.
    const std::tuple<Prop, long, long> values[] = {{Prop::Xpos, before.x, g.x},
                                                   {Prop::Ypos, before.y, g.y},
                                                   {Prop::Width, before.width, g.width},
                                                   {Prop::Height, before.height, g.height}};
    for (const auto& [prop, was, now] : values)
        if (now != was)
            PropertySet(window, 0, prop, now, 0);
}
