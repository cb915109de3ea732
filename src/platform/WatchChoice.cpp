#include "platform/WatchChoice.h"

namespace quorix {
namespace {

bool StartsWith(const std::string& s, const char* prefix) {
    return s.rfind(prefix, 0) == 0;
}

} // namespace

WatchChoice ChooseWatch(const WatchSession& session) {
    WatchChoice choice;
    if (!session.Wayland)
        return choice; // X11, or a platform without a desktop (tests): Qt's clipboard serves
    if (session.DataControl) {
        choice.UseWayland = true;
        choice.ForceXcb = session.Kde && session.QtPlatform.empty() && session.XDisplay;
        return choice;
    }
    const std::string& platform = session.QtPlatform;
    if (StartsWith(platform, "offscreen") || StartsWith(platform, "minimal"))
        return choice;
    if (platform.empty() && session.XDisplay) {
        choice.ForceXcb = true;
        return choice;
    }
    if (StartsWith(platform, "xcb") && session.XDisplay)
        return choice;
    if (!session.XDisplay)
        choice.Warning = "ｸﾘｯﾌﾟﾎﾞｰﾄﾞを監視できません。\n"
                         "このﾃﾞｽｸﾄｯﾌﾟにはﾃﾞｰﾀ制御(data-control)もXwaylandもありません。\n"
                         "他のｳｨﾝﾄﾞｳでｺﾋﾟｰしたIDは、QuorixWのｳｨﾝﾄﾞｳが前面にある間しか"
                         "取り込まれません。";
    else
        choice.Warning = "ｸﾘｯﾌﾟﾎﾞｰﾄﾞを監視できません。\n"
                         "このﾃﾞｽｸﾄｯﾌﾟにはﾃﾞｰﾀ制御(data-control)がなく、QT_QPA_PLATFORM=" +
                         platform +
                         " ではXwaylandを使いません。\n"
                         "他のｳｨﾝﾄﾞｳでｺﾋﾟｰしたIDは、QuorixWのｳｨﾝﾄﾞｳが前面にある間しか"
                         "取り込まれません。";
    return choice;
}

} // namespace quorix
