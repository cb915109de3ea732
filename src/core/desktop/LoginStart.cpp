#include "core/desktop/LoginStart.h"

namespace quorix {

LoginStartOutcome LoginStartAfterPortal(bool wanted, bool before, const BackgroundReply& reply) {
    if (reply.Response != 0)
        return {before, true};
    if (!reply.HasAutostart)
        return {wanted, false};
    return {reply.Autostart, reply.Autostart != wanted};
}

std::vector<std::string> PortalAutostartCommand(const std::string& programFile) {
    return {programFile};
}

} // namespace quorix
