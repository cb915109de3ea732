// list and show: the records of the data file.
#include "cli/CliCommands.h"
#include "core/browse/RecordScan.h"
#include "core/io/RecordText.h"
#include "core/store/DataFile.h"
#include "core/store/Recovery.h"

#include <string>

namespace quorix::cli {
namespace {

// Unsaved changes of the program's last run are left in place, but said.
void NoteRecovery(CliContext& ctx) {
    if (const std::string note = RecoveryNotice(ctx.DataFile); !note.empty())
        std::fprintf(ctx.Err, "quorixw-cli: %s\n", note.c_str());
}

} // namespace

int RunList(CliContext& ctx) {
    std::string format = "tsv";
    for (std::size_t i = 0; i < ctx.Args.size(); ++i) {
        if (ctx.Args[i] == "--format") {
            if (i + 1 >= ctx.Args.size())
                return UsageError(ctx, "--format needs tsv or json");
            format = ctx.Args[++i];
        } else {
            return UsageError(ctx, "unexpected '" + ctx.Args[i] + "'");
        }
    }
    if (format != "tsv" && format != "json")
        return UsageError(ctx, "unknown format '" + format + "' (tsv or json)");
    TIdStore store;
    if (!LoadStore(ctx, store))
        return 1;
    NoteRecovery(ctx);
    // Every field's bytes come back from this output exactly (import reads it): bytes that
    // UTF-8 cannot carry are escaped one by one.
    std::string out;
    if (format == "tsv") {
        for (int i = 0; i < store.Count(); ++i)
            out += TsvLine(store.IdAt(i)->Rec, ctx.Raw);
    } else {
        // JSON is UTF-8 by definition; --raw keeps the CP932 bytes inside the strings.
        out = "[";
        for (int i = 0; i < store.Count(); ++i)
            out += (i ? ",\n " : "\n ") + JsonObject(store.IdAt(i)->Rec, ctx.Raw);
        out += store.Count() ? "\n]\n" : "]\n";
    }
    std::fwrite(out.data(), 1, out.size(), ctx.Out);
    return 0;
}

int RunShow(CliContext& ctx) {
    if (ctx.Args.size() != 1)
        return UsageError(ctx, ctx.Args.empty() ? "an ID is needed" : "one ID only");
    Bytes id;
    if (!IdArgument(ctx, ctx.Args[0], id))
        return 1;
    // One pass over the file finds the record: no sorted lists are built for one answer.
    FindIdScan find(id);
    if (!ScanStore(
            ctx, [&](BytesView id) { return find.Wants(id); },
            [&](const TIdRecord& rec) { find.Visit(rec); }))
        return 1;
    NoteRecovery(ctx);
    if (!find.Found()) {
        std::fprintf(ctx.Err, "ID[%s]は登録されていません。\n", ctx.Args[0].c_str());
        return 1;
    }
    const std::string line = RecordLine(ctx, find.Record());
    std::fwrite(line.data(), 1, line.size(), ctx.Out);
    return 0;
}

} // namespace quorix::cli
