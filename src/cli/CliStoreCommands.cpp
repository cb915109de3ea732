// list and show: the records of the data file.
#include "cli/CliCommands.h"
#include "core/browse/RecordScan.h"
#include "core/store/DataFile.h"
#include "core/store/Recovery.h"
#include "core/text/Cp932Codec.h"

#include <string>

namespace quorix::cli {
namespace {

const char* const kFieldNames[kFieldCount] = {"ID",    "Handle",      "Memo1",   "Memo2",
                                              "Memo3", "Memo4",       "Memo5",   "Memo6",
                                              "Memo7", "FirstRegist", "LastPick"};

// Each field is converted before it is escaped, so that a cut double-byte character at a
// field's end cannot swallow the TAB after it.
void PutTsvLine(CliContext& ctx, const TIdRecord& rec) {
    std::string line;
    for (int f = 0; f < kFieldCount; ++f) {
        if (f)
            line += '\t';
        line += EscapeField(OutputField(ctx, std::string(rec.Get(static_cast<Field>(f)))), ctx.Raw);
    }
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), ctx.Out);
}

// A JSON string of UTF-8 text, or of CP932 bytes (`cp932`, for --raw: a trail byte 5C is
// no backslash there).
std::string JsonString(const std::string& text, bool cp932 = false) {
    return "\"" +
           EscapeBytes(text, cp932,
                       [](std::string& out, unsigned char c) {
                           switch (c) {
                           case '"':
                               out += "\\\"";
                               break;
                           case '\\':
                               out += "\\\\";
                               break;
                           case '\n':
                               out += "\\n";
                               break;
                           case '\r':
                               out += "\\r";
                               break;
                           case '\t':
                               out += "\\t";
                               break;
                           default:
                               if (c < 0x20) {
                                   char buf[8];
                                   std::snprintf(buf, sizeof buf, "\\u%04x", c);
                                   out += buf;
                               } else {
                                   out += static_cast<char>(c);
                               }
                           }
                       }) +
           "\"";
}

// Unsaved changes of the program's last run are left in place, but said.
void NoteRecovery(CliContext& ctx) {
    if (const std::string note = RecoveryNotice(ctx.DataFile); !note.empty())
        std::fprintf(ctx.Err, "quorixw-cli: %s\n", note.c_str());
}

} // namespace

int RunList(CliContext& ctx) {
    std::string format = "tsv";
    for (std::size_t i = 0; i < ctx.Args.size(); ++i) {
        if (ctx.Args[i] == "--format" && i + 1 < ctx.Args.size()) {
            format = ctx.Args[++i];
        } else {
            std::fprintf(ctx.Err, "quorixw-cli list: unexpected '%s'\n", ctx.Args[i].c_str());
            PrintUsage(ctx.Err);
            return 2;
        }
    }
    if (format != "tsv" && format != "json") {
        std::fprintf(ctx.Err, "quorixw-cli list: unknown format '%s'\n", format.c_str());
        PrintUsage(ctx.Err);
        return 2;
    }
    TIdStore store;
    const bool ok = LoadStore(ctx, store);
    NoteRecovery(ctx);
    if (format == "tsv") {
        for (int i = 0; i < store.Count(); ++i)
            PutTsvLine(ctx, store.IdAt(i)->Rec);
    } else {
        // JSON is UTF-8 by definition; --raw keeps the CP932 bytes inside the strings.
        std::string out = "[";
        for (int i = 0; i < store.Count(); ++i) {
            out += i ? ",\n {" : "\n {";
            for (int f = 0; f < kFieldCount; ++f) {
                const std::string v(store.IdAt(i)->Rec.Get(static_cast<Field>(f)));
                out += (f ? ", " : "") + JsonString(kFieldNames[f]) + ": " +
                       JsonString(OutputField(ctx, v), ctx.Raw);
            }
            out += "}";
        }
        out += store.Count() ? "\n]\n" : "]\n";
        std::fwrite(out.data(), 1, out.size(), ctx.Out);
    }
    return ok ? 0 : 1;
}

int RunShow(CliContext& ctx) {
    if (ctx.Args.size() != 1) {
        PrintUsage(ctx.Err);
        return 2;
    }
    // One pass over the file finds the record: no sorted lists are built for one answer.
    FindIdScan find(ArgText(ctx, ctx.Args[0]));
    const bool ok = ScanStore(ctx, [&](const TIdRecord& rec) { find.Visit(rec); });
    NoteRecovery(ctx);
    if (!find.Found()) {
        std::fprintf(ctx.Err, "ID[%s]は登録されていません。\n", ctx.Args[0].c_str());
        return 1;
    }
    PutTsvLine(ctx, find.Record());
    return ok ? 0 : 1;
}

} // namespace quorix::cli
