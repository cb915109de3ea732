#include "core/desktop/DesktopKind.h"

#include <cctype>

namespace quorix {
namespace {

bool SameWord(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

} // namespace

DesktopKind DesktopOf(std::string_view currentDesktop, bool swaySocket) {
    while (!currentDesktop.empty()) {
        const auto colon = currentDesktop.find(':');
        const std::string_view name = currentDesktop.substr(0, colon);
        if (SameWord(name, "GNOME") || SameWord(name, "GNOME-Classic") ||
            SameWord(name, "GNOME-Flashback"))
            return DesktopKind::Gnome;
        if (SameWord(name, "KDE"))
            return DesktopKind::Kde;
        if (SameWord(name, "sway"))
            return DesktopKind::Sway;
        if (colon == std::string_view::npos)
            break;
        currentDesktop.remove_prefix(colon + 1);
    }
    return swaySocket ? DesktopKind::Sway : DesktopKind::Other;
}

KeyBindingText KeyBindingTextOf(bool ctrl, bool shift, const std::string& keyName) {
    if (keyName.empty())
        return {};
    KeyBindingText t;
    if (ctrl) {
        t.Shown += "Ctrl+";
        t.Binding += "ctrl+";
    }
    if (shift) {
        t.Shown += "Shift+";
        t.Binding += "shift+";
    }
    std::string shown = keyName;
    if (shown.size() == 1)
        shown[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(shown[0])));
    t.Shown += shown;
    t.Binding += keyName;
    return t;
}

std::string NoHotKeyText(DesktopKind desktop, const KeyBindingText& key) {
    std::string text = "このﾃﾞｽｸﾄｯﾌﾟではHotKeyを登録できません。\r\n";
    const std::string shown = key.Shown.empty() ? "ｷｰ" : key.Shown;
    switch (desktop) {
    case DesktopKind::Sway:
        text += "swayの設定ﾌｧｲﾙ(~/.config/sway/config)に次の行を書き、"
                "「swaymsg reload」で読み込ませて下さい。\r\n"
                "bindsym " +
                (key.Binding.empty() ? std::string("ctrl+a") : key.Binding) +
                " exec QuorixW --show";
        break;
    case DesktopKind::Gnome:
        text += "GNOMEの「設定」→「キーボード」→「キーボードショートカット」→"
                "「カスタムショートカット」で、ｺﾏﾝﾄﾞ「QuorixW --show」に" +
                shown + "を割り当てて下さい。";
        break;
    case DesktopKind::Kde:
        text += "KDEの「システム設定」→「ショートカット」→「新規追加」→"
                "「コマンドまたはスクリプト」で、「QuorixW --show」に" +
                shown + "を割り当てて下さい。";
        break;
    case DesktopKind::Other:
        text += "ﾃﾞｽｸﾄｯﾌﾟのｷｰ設定で「QuorixW --show」に" + shown + "を割り当てて下さい。";
        break;
    }
    return text;
}

} // namespace quorix
