#include "core/settings/CommandLine.h"

namespace quorix {

CommandLine ParseCommandLine(const std::vector<std::string>& args) {
    CommandLine c;
    bool options = true;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (options && a == "--") {
            options = false;
        } else if (options && a.starts_with("--")) {
            if (a == "--help")
                c.Help = true;
            else if (a == "--version")
                c.Version = true;
            else if (a == "--show")
                c.Toggle = false;
            else if (a == "--toggle")
                c.Toggle = true;
            else if (c.Error.empty())
                c.Error = a;
        } else if (options && a.size() > 1 && a[0] == '-') {
            // The toolkit's own option; "-platform" and its kind take the next argument.
            if ((a == "-platform" || a == "-style" || a == "-display" || a == "-qwindowgeometry" ||
                 a == "-qwindowtitle" || a == "-qwindowicon" || a == "-platformpluginpath" ||
                 a == "-platformtheme" || a == "-plugin" || a == "-session" || a == "-geometry" ||
                 a == "-title") &&
                i + 1 < args.size())
                ++i;
        } else if (!c.DataFile) {
            c.DataFile = a;
        }
    }
    return c;
}

std::string UsageText() {
    return "使い方: QuorixW [--show | --toggle] [ﾃﾞｰﾀﾌｧｲﾙ]\n"
           "  ﾃﾞｰﾀﾌｧｲﾙ   読み込むﾃﾞｰﾀﾌｧｲﾙ (QuorixWが起動中ならそのﾌｧｲﾙに切り換えます)\n"
           "  --show     起動中のQuorixWを前面に出します (なければ起動します)\n"
           "  --toggle   前面にあれば最小化し、なければ前面に出します\n"
           "  --help     この説明を表示して終了します\n"
           "  --version  版数を表示して終了します\n"
           "QuorixWはﾕｰｻﾞｰごとに一つだけ動きます。HotKeyの使えないﾃﾞｽｸﾄｯﾌﾟでは\n"
           "「QuorixW --show」をｷｰに割り当てて下さい (sway: bindsym ctrl+a exec QuorixW "
           "--show)。\n";
}

} // namespace quorix
