// history: a record's values in every kept version of the data file (the file itself, its
// backups and the conflict copies moved among them), each with the version's time and writer.
#include "cli/CliCommands.h"
#include "core/merge/RecordHistory.h"
#include "core/store/PathParts.h"

#include <string>

namespace quorix::cli {

int RunHistory(CliContext& ctx) {
    if (ctx.Args.size() != 1)
        return UsageError(ctx, ctx.Args.empty() ? "an ID is needed" : "one ID only");
    Bytes id;
    if (!IdArgument(ctx, ctx.Args[0], id))
        return 1;
    bool found = false;
    for (const HistoryVersion& v : RecordHistory(ctx.DataFile, id)) {
        const std::string head = std::string(v.When) + "\t" + v.Writer + "\t" +
                                 (v.Current ? std::string("current") : NameOf(v.Path)) + "\t";
        for (const TIdRecord& rec : v.Records) {
            const std::string line = head + RecordLine(ctx, rec);
            std::fwrite(line.data(), 1, line.size(), ctx.Out);
        }
        if (v.Records.empty()) {
            const std::string line = head + "absent\n";
            std::fwrite(line.data(), 1, line.size(), ctx.Out);
        }
        found = found || !v.Records.empty();
    }
    if (!found) {
        std::fprintf(ctx.Err, "ID[%s]はどの版にもありません。\n", ctx.Args[0].c_str());
        return 1;
    }
    return 0;
}

} // namespace quorix::cli
