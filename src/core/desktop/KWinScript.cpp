#include "core/desktop/KWinScript.h"

#include <cstdio>

namespace quorix {

std::string ScriptStringLiteral(std::string_view utf8) {
    std::string out = "\"";
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        // U+2028 and U+2029 end a line inside a literal in older engines.
        if (c == 0xE2 && i + 2 < utf8.size() && static_cast<unsigned char>(utf8[i + 1]) == 0x80 &&
            (static_cast<unsigned char>(utf8[i + 2]) == 0xA8 ||
             static_cast<unsigned char>(utf8[i + 2]) == 0xA9)) {
            out += static_cast<unsigned char>(utf8[i + 2]) == 0xA8 ? "\\u2028" : "\\u2029";
            i += 2;
            continue;
        }
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20 || c == 0x7F) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", c);
            out += buf;
        } else {
            out += static_cast<char>(c);
        }
    }
    out += '"';
    return out;
}

std::string KWinActivationScript(long long pid, std::string_view title) {
    std::string script;
    script += "(function () {\n";
    script += "    var pid = " + std::to_string(pid) + ";\n";
    script += "    var title = " + ScriptStringLiteral(title) + ";\n";
    script +=
        R"(    var all = workspace.windowList ? workspace.windowList() : workspace.clientList();
    // The window of that title; else a window of the process the user can work in.
    var found = null, other = null;
    for (var i = 0; i < all.length; ++i) {
        var w = all[i];
        if (w.pid !== pid)
            continue;
        if (w.caption === title)
            found = w;
        else if (!other && (w.normalWindow || w.dialog))
            other = w;
    }
    found = found || other;
    // One line in KWin's log, for whoever wonders why a window stayed behind.
    print("quorixw-front " + pid + (found ? " activated" : " no window"));
    if (!found)
        return;
    if (found.minimized)
        found.minimized = false;
    if ("activeWindow" in workspace)
        workspace.activeWindow = found;
    else
        workspace.activeClient = found;
})();
)";
    return script;
}

std::string KWinMakeRoomScript(long long pid, std::string_view title, int clientHeight) {
    std::string script;
    script += "(function () {\n";
    script += "    var pid = " + std::to_string(pid) + ";\n";
    script += "    var title = " + ScriptStringLiteral(title) + ";\n";
    script += "    var clientHeight = " + std::to_string(clientHeight) + ";\n";
    script +=
        R"(    var all = workspace.windowList ? workspace.windowList() : workspace.clientList();
    var found = null;
    for (var i = 0; i < all.length; ++i)
        if (all[i].pid === pid && all[i].caption === title)
            found = all[i];
    if (!found)
        return;
    // MaximizeArea (2): the screen less the panels.
    var area = workspace.clientArea(typeof KWin !== "undefined" && KWin.MaximizeArea !== undefined
                                        ? KWin.MaximizeArea : 2, found);
    var frame = found.frameGeometry;
    var decoration = found.clientGeometry ? frame.height - found.clientGeometry.height : 0;
    var y = Math.min(frame.y, area.y + area.height - (clientHeight + decoration));
    y = Math.max(y, area.y);
    // One line in KWin's log: where the window was and where it goes.
    print("quorixw-room " + pid + " " + frame.y + " " + frame.height + " " + decoration + " " +
          clientHeight + " " + area.y + " " + area.height + " -> " + y);
    // A copy of the rectangle with its top changed (KWin 5's scripts have no Qt.rect).
    if (y !== frame.y) {
        frame.y = y;
        found.frameGeometry = frame;
    }
})();
)";
    return script;
}

} // namespace quorix
