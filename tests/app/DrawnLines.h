#pragma once
// The borders between a worksheet window's panes as the planner sees them: a dark double line
// across the window (two dark pixel rows a few pixels apart), found in a picture of the window.
#include <QImage>
#include <QRect>

#include <algorithm>
#include <vector>

namespace apptest {

struct DrawnLine {
    int top = 0, bottom = 0;   // its upper and its lower dark row
};

// The double lines across `area` of `image`, top down. A row is dark across when nine of ten of its
// pixels are; two such rows with lighter ones between them make a line.
inline std::vector<DrawnLine> DrawnDoubleLines(const QImage& image, const QRect& area)
{
    auto darkAcross = [&](int y) {
        int dark = 0, all = 0;
        for (int x = std::max(0, area.left()); x <= std::min(image.width() - 1, area.right()); ++x, ++all)
            if (qGray(image.pixel(x, y)) < 96)
                ++dark;
        return all > 0 && dark * 10 >= all * 9;
    };
    std::vector<int> rows;
    for (int y = std::max(0, area.top()); y <= std::min(image.height() - 1, area.bottom()); ++y)
        if (darkAcross(y))
            rows.push_back(y);
    std::vector<DrawnLine> lines;
    for (size_t i = 0; i + 1 < rows.size(); ++i)
        if (rows[i + 1] - rows[i] >= 2 && rows[i + 1] - rows[i] <= 6) {
            lines.push_back({rows[i], rows[i + 1]});
            ++i;
        }
    return lines;
}

} // namespace apptest
