/*
 * Parses a list format text into columns and groups, then numbers each column's data fields. Parse
 * walks the text once with a Reader cursor. '[' and ']' bracket a group, and each column starts
 * with its width digits. ReadFlags consumes everything up to the next digit or bracket, so a
 * column's flags end where the next width begins. After the walk, fields are numbered from 1
 * across the columns, and ColumnOfField, ColumnLeft and TotalWidth answer questions about the
 * finished columns.
 */
#include "platform/ui/ListFormat.h"

#include <cctype>
#include <cstdlib>

namespace {

// Holds only a reference to the text, so the text must outlive the reader. Past the end Peek
// answers '\0', which matches no flag or alignment letter.
struct Reader {
    const std::string& s;
    size_t i = 0;
    bool End() const { return i >= s.size(); }
    char Peek() const { return End() ? '\0' : s[i]; }
    bool Digit() const { return !End() && std::isdigit(static_cast<unsigned char>(s[i])); }
    int Number()
    {
        // A lone '-' with no digits reads as 0, and the cursor stops on the first non-digit.
        bool neg = false;
        if (Peek() == '-') {
            neg = true;
            ++i;
        }
        int v = 0;
        while (Digit())
            v = v * 10 + (s[i++] - '0');
        return neg ? -v : v;
    }
    // The text up to the matching ')', after an opening '(' was read.
    std::string Paren()
    {
        size_t start = i;
        while (!End() && s[i] != ')')
            ++i;
        std::string r = s.substr(start, i - start);
        // Skips the ')' itself; when none follows, the rest of the text was taken and the cursor
        // stays at the end.
        if (!End())
            ++i;
        return r;
    }
    // The text up to the next `end`, after the opening one was read.
    std::string Until(char end)
    {
        size_t start = i;
        while (!End() && s[i] != end)
            ++i;
        std::string r = s.substr(start, i - start);
        // The same as Paren: the closing character is skipped, and without one the rest of the
        // text is returned.
        if (!End())
            ++i;
        return r;
    }
};

// A colour of an E(...) list: decimal or hexadecimal with a trailing H ("0FFFFFFH"); empty -1.
int ParseColor(const std::string& t)
{
    // Spaces are dropped first, so "0 FFH" reads like "0FFH".
    std::string v;
    for (char c : t)
        if (c != ' ')
            v += c;
    if (v.empty())
        return -1;
    // Example: "0FFH" loses its H and reads as hexadecimal 0FF, which is 255; text strtoll cannot
    // read gives 0.
    if (v.back() == 'H' || v.back() == 'h')
        return static_cast<int>(std::strtoll(v.substr(0, v.size() - 1).c_str(), nullptr, 16));
    return static_cast<int>(std::strtoll(v.c_str(), nullptr, 10));
}

bool IsAlign(char c) { return c == 'L' || c == 'R' || c == 'C' || c == 'D'; }

// Reads the modifiers and qualifiers after a column's or a group's width and alignment, up to the
// start of the next column. Returns false on text it cannot read.
template <typename Target>
bool ReadFlags(Reader& r, Target& target, ListColumn* column, std::string* headerOut, char* headerAlign,
               int* headerIndent)
{
    while (!r.End()) {
        char c = r.Peek();
        // A digit or bracket is left unread because it starts the next column or group, and the
        // caller's loop must see it.
        if (std::isdigit(static_cast<unsigned char>(c)) || c == '[' || c == ']')
            return true;
        ++r.i;
        switch (c) {
        case '|': target.rightBorder = true; break;
        case 'M': target.resizable = true; break;
        // For a group, column is null, so column-only flags are still consumed but change nothing.
        case '_': if (column) column->underline = true; break;
        case 'F': if (column) column->fixed = true; break;
        case '*': if (column) column->colors = true; break;
        case 'Y': if (column) column->style = true; break;
        case 'I': if (column) column->icon = true; break;
        case 'J': if (column) { column->icon = true; column->transparentIcon = true; } break;
        case 'P': if (column) column->tip = true; break;
        case '/': if (column) column->lastOnLine = true; break;
        case '?': if (column) column->locator = true; break;
        case 'T':
            if (column)
                column->tree = true;
            if (r.Peek() == '(') {
                ++r.i;
                std::string f = r.Paren();
                if (column)
                    column->treeFlags = f;
            }
            break;
        // The text between two '#' marks is skipped and stored nowhere.
        case '#': r.Until('#'); break;
        case 'S':
        case 'Z':
            // S and Z need a number in parentheses; a bare S or Z makes the whole format
            // unreadable.
            if (r.Peek() != '(')
                return false;
            ++r.i;
            {
                int v = std::atoi(r.Paren().c_str());
                if (c == 'S')
                    target.scroll = v;
                else if (column)
                    column->columnStyle = v;
            }
            break;
        case 'E':
            if (r.Peek() != '(')
                return false;
            ++r.i;
            {
                std::string inner = r.Paren();
                int k = 0;
                size_t start = 0;
                // Takes up to four comma-separated colours in order; a fifth and later are
                // ignored. An empty part, as in "E(,0FFH)", gives -1. The j == inner.size() case
                // counts the last part, which has no trailing comma.
                for (size_t j = 0; j <= inner.size() && k < 4; ++j)
                    if (j == inner.size() || inner[j] == ',') {
                        if (column)
                            column->defaultColors[k] = ParseColor(inner.substr(start, j - start));
                        ++k;
                        start = j + 1;
                    }
            }
            break;
        case '~':
            *headerOut = r.Until('~');
            if (IsAlign(r.Peek())) {
                *headerAlign = r.Peek();
                ++r.i;
                if (r.Peek() == '(') {
                    ++r.i;
                    *headerIndent = std::atoi(r.Paren().c_str());
                }
            }
            break;
        case '@':
            // A picture belongs only to a column, so '@' among a group's flags fails.
            if (!column)
                return false;
            column->picture = r.Until('@');
            break;
        case ' ':
            break;
        default:
            return false;
        }
    }
    return true;
}

} // namespace

ListFormat ListFormat::Parse(const std::string& text, std::string* error)
{
    ListFormat f;
    Reader r{text};
    int openGroup = 0;              // index + 1 of the group being read
    // A failure returns the format built so far, and the message carries the cursor's position
    // counted from 1.
    auto fail = [&](const std::string& why) {
        if (error)
            *error = why + " an Stelle " + std::to_string(r.i + 1);
        return f;
    };
    while (!r.End()) {
        char c = r.Peek();
        if (c == '[') {
            ++r.i;
            if (openGroup)
                return fail("verschachtelte Gruppe");
            ListGroup g;
            // Columns are numbered from 1, so a group opened after two columns starts at column 3.
            g.firstColumn = static_cast<int>(f.columns.size()) + 1;
            f.groups.push_back(g);
            openGroup = static_cast<int>(f.groups.size());
            continue;
        }
        if (c == ']') {
            ++r.i;
            if (!openGroup)
                return fail("Gruppenende ohne Anfang");
            ListGroup& g = f.groups[openGroup - 1];
            // A group closed right after it opened gets lastColumn below firstColumn; the check on
            // lastColumn >= firstColumn keeps such a group from widening anything.
            g.lastColumn = static_cast<int>(f.columns.size());
            if (r.Peek() == '(') {
                ++r.i;
                g.width = std::atoi(r.Paren().c_str());
            }
            char ha = 'L';
            int hi = 0;
            if (!ReadFlags(r, g, nullptr, &g.header, &ha, &hi))
                return fail("unbekanntes Zeichen");
            // A group wider than its columns gives the rest to its last column: a narrow last
            // column (an icon column two units wide) would show nothing of its header or icon.
            int inside = 0;
            for (int i = g.firstColumn; i <= g.lastColumn; ++i)
                inside += f.columns[static_cast<size_t>(i - 1)].width;
            // Example: columns of width 10 and 2 in a group of width 20 hold 12, so the last
            // column grows by 8 to 10.
            if (g.lastColumn >= g.firstColumn && g.width > inside)
                f.columns[static_cast<size_t>(g.lastColumn - 1)].width += g.width - inside;
            openGroup = 0;
            continue;
        }
        // A width is read only when digits follow, so a leading '-' fails here rather than giving
        // a negative width.
        if (!r.Digit())
            return fail("Spaltenbreite erwartet");
        ListColumn col;
        col.width = r.Number();
        if (IsAlign(r.Peek())) {
            col.align = r.Peek();
            ++r.i;
        }
        if (r.Peek() == '(') {
            ++r.i;
            col.indent = std::atoi(r.Paren().c_str());
        }
        if (!ReadFlags(r, col, &col, &col.header, &col.headerAlign, &col.headerIndent))
            return fail("unbekanntes Zeichen");
        // Stores the group's index + 1, or 0 outside any group.
        col.group = openGroup;
        f.columns.push_back(col);
    }
    // A group still open at the end of the text ends at the last column but is not widened.
    if (openGroup)
        f.groups[openGroup - 1].lastColumn = static_cast<int>(f.columns.size());
    int field = 1;
    for (ListColumn& col : f.columns) {
        col.firstField = field;
        // Example: a column with '*' and 'I' takes 1 + 4 + 1 = 6 fields, so when it comes first
        // the next column's fields start at 7. 'J' also sets icon, so it counts the icon field
        // too.
        col.fieldCount = 1 + (col.colors ? 4 : 0) + (col.icon ? 1 : 0) + (col.tree ? 1 : 0) + (col.style ? 1 : 0) +
                         (col.tip ? 1 : 0);
        field += col.fieldCount;
        if (col.tree)
            f.hasTree = true;
    }
    // field stands one past the last field number, so subtracting one gives the total.
    f.fieldCount = field - 1;
    return f;
}

int ListFormat::ColumnOfField(int field) const
{
    // Linear search over the columns. A field outside every column, such as 0 or one past
    // fieldCount, gives 0.
    for (size_t i = 0; i < columns.size(); ++i)
        if (field >= columns[i].firstField && field < columns[i].firstField + columns[i].fieldCount)
            return static_cast<int>(i) + 1;
    return 0;
}

int ListFormat::ColumnLeft(int column) const
{
    int x = 0;
    // Sums the widths of the columns before `column`; column 1 or less gives 0. A number past the
    // last column stops at the full width, which TotalWidth uses by asking for one past the end.
    for (int i = 1; i < column && i <= static_cast<int>(columns.size()); ++i)
        x += columns[i - 1].width;
    return x;
}

int ListFormat::TotalWidth() const { return ColumnLeft(static_cast<int>(columns.size()) + 1); }
