// import and restore: records from list's output, and a backup put back as the data file;
// both through the save that the window uses.
#include "cli/CliCommands.h"
#include "core/io/RecordText.h"
#include "core/merge/RecordMerge.h"
#include "core/pick/IdFormat.h"
#include "core/store/Backups.h"
#include "core/merge/DataFileUpdate.h"
#include "core/text/CaseFold.h"
#include "core/text/Stamp.h"

#include <map>
#include <string>
#include <sys/stat.h>

namespace quorix::cli {
namespace {

// A larger list would not fit a data file of 65,534 records many times over.
constexpr std::size_t kImportLimit = 256u << 20;

// Counts the records of each ID (folded) as they come: the k-th record of an ID in one list
// answers to the k-th record of that ID in the other.
class Occurrences {
public:
    int Next(BytesView id) {
        Bytes folded(id.size(), '\0');
        FoldCaseInto(id, folded.data());
        return FSeen[folded]++;
    }

private:
    std::map<Bytes, int> FSeen;
};

// The IDlist position of the k-th (0-based) record of `id`, or -1.
int NthOf(const TIdStore& store, BytesView id, int k) {
    const int first = store.FindID(id);
    if (first < 0)
        return -1;
    const int p = first + k;
    return p < store.Count() && EqualFolded(store.IdAt(p)->Rec.ID(), id) ? p : -1;
}

struct ImportCounts {
    int Added = 0, Updated = 0, Unchanged = 0;
    std::vector<std::string> Lines; // "added\tID", "updated\tID\tFIELD..."
};

} // namespace

int RunImport(CliContext& ctx) {
    std::string file, format;
    bool dryRun = false;
    ArgList args(ctx);
    while (args.Next()) {
        if (args.Is("--format")) {
            if (!args.TakeValue(format))
                return UsageError(ctx, "--format needs tsv or json");
            if (format != "tsv" && format != "json")
                return UsageError(ctx, "unknown format '" + format + "' (tsv or json)");
        } else if (args.Is("--dry-run")) {
            dryRun = true;
        } else if (args.IsUnknownOption()) {
            return UsageError(ctx, "unknown option '" + args.Current() + "'");
        } else if (file.empty()) {
            file = args.Current();
        } else {
            return UsageError(ctx, "unexpected '" + args.Current() + "' (one FILE)");
        }
    }
    if (file.empty())
        return UsageError(ctx, "a FILE to import is needed (- for standard input)");
    if (format.empty()) // as list writes it: TSV unless the name says JSON
        format = file.size() > 5 && file.compare(file.size() - 5, 5, ".json") == 0 ? "json" : "tsv";

    std::string text;
    if (file == "-") {
        char buf[1 << 16];
        std::size_t got;
        while ((got = std::fread(buf, 1, sizeof buf, stdin)) > 0 && text.size() <= kImportLimit)
            text.append(buf, got);
        if (std::ferror(stdin)) {
            std::fprintf(ctx.Err, "-: 読込ｴﾗｰ: %s\n", IoErrorText(errno ? errno : EIO).c_str());
            return 1;
        }
    } else if (const int err = ReadRegularFile(file, text)) {
        std::fprintf(ctx.Err, "%s\n", FileProblem("ﾌｧｲﾙ", file, err).c_str());
        return 1;
    }
    if (text.size() > kImportLimit) {
        std::fprintf(ctx.Err, "%s: ﾌｧｲﾙが大きすぎます(%zuﾊﾞｲﾄまで)。\n", file.c_str(),
                     kImportLimit);
        return 1;
    }

    const RecordTextResult read = ReadRecordText(
        text, format == "json" ? RecordTextFormat::Json : RecordTextFormat::Tsv, ctx.Raw);
    if (!read.Ok) {
        std::fprintf(ctx.Err, "%s: %d行目: %s。\n", file.c_str(), read.Line, read.Message.c_str());
        return 1;
    }
    for (const RecordTextEntry& e : read.Records) {
        const auto& id = e.Fields[static_cast<int>(Field::ID)];
        if (!id) {
            std::fprintf(ctx.Err, "%s: %d行目: IDがありません。\n", file.c_str(), e.Line);
            return 1;
        }
        if (id->size() != 8 || !IDFormatCheck(*id)) {
            std::fprintf(ctx.Err,
                         "%s: %d行目: ID[%s]の書式が間違っています。(英字3文字と数字5文字)\n",
                         file.c_str(), e.Line, OutputField(ctx, *id).c_str());
            return 1;
        }
        for (int f = 1; f < kFieldCount; ++f) {
            const auto& v = e.Fields[static_cast<std::size_t>(f)];
            const std::size_t capacity = kRecordLayout[static_cast<std::size_t>(f)].Capacity;
            if (v && v->size() > capacity)
                std::fprintf(ctx.Err, "%s: %d行目: %s: %zuﾊﾞｲﾄを%zuﾊﾞｲﾄに切って保存します。\n",
                             file.c_str(), e.Line, RecordTextKey(static_cast<Field>(f)), v->size(),
                             capacity);
        }
    }

    // A record that the list does not stamp (a JSON object without the stamps) is stamped as a
    // registration is.
    const Bytes now = NowStamp();
    ImportCounts counts;
    const auto change = [&](TIdStore& store) {
        counts = {};
        Occurrences seen;
        for (const RecordTextEntry& e : read.Records) {
            const Bytes& id = *e.Fields[0];
            const int p = NthOf(store, id, seen.Next(id));
            if (p < 0) {
                TIdRecord rec;
                for (int f = 0; f < kFieldCount; ++f)
                    if (const auto& v = e.Fields[static_cast<std::size_t>(f)])
                        rec.Set(static_cast<Field>(f), *v);
                if (!e.Fields[static_cast<int>(Field::FirstRegist)])
                    rec.Set(Field::FirstRegist, now);
                if (!e.Fields[static_cast<int>(Field::LastPick)])
                    rec.Set(Field::LastPick, rec.FirstRegist());
                store.Insert(rec);
                ++counts.Added;
                counts.Lines.push_back("added\t" + id);
                continue;
            }
            // Field by field: only what differs is set (the ID keeps its stored case).
            std::string changed;
            for (int f = 1; f < kFieldCount; ++f) {
                const auto& v = e.Fields[static_cast<std::size_t>(f)];
                const Field field = static_cast<Field>(f);
                const auto capacity = kRecordLayout[static_cast<std::size_t>(f)].Capacity;
                if (!v || store.IdAt(p)->Rec.Get(field) == CutToCapacity(*v, capacity))
                    continue;
                changed += std::string("\t") + RecordTextKey(field);
                if (field == Field::Handle)
                    store.ReplaceHandle(store.IdAt(p), *v);
                else if (field == Field::FirstRegist)
                    store.RecordAt(p).SetFirstRegist(*v);
                else if (field == Field::LastPick)
                    store.RecordAt(p).SetLastPick(*v);
                else
                    store.RecordAt(p).SetMemo(f - 1, *v);
            }
            if (changed.empty()) {
                ++counts.Unchanged;
            } else {
                ++counts.Updated;
                counts.Lines.push_back("updated\t" + std::string(store.IdAt(p)->Rec.ID()) +
                                       changed);
            }
        }
        return !dryRun && (counts.Added || counts.Updated);
    };
    const UpdateResult r = UpdateDataFile(ctx.DataFile, change);
    if (const int status = UpdateStatus(ctx, r))
        return status;
    if (!dryRun)
        for (const std::string& line : counts.Lines)
            std::fprintf(ctx.Out, "%s\n", OutputField(ctx, line).c_str());
    std::fprintf(ctx.Out, "added %d, updated %d, unchanged %d%s\n", counts.Added, counts.Updated,
                 counts.Unchanged, dryRun ? " (dry run: nothing written)" : "");
    return 0;
}

int RunRestore(CliContext& ctx) {
    std::vector<std::string> pos;
    ArgList args(ctx);
    while (args.Next()) {
        if (args.IsUnknownOption())
            return UsageError(ctx, "unknown option '" + args.Current() + "'");
        pos.push_back(args.Current());
    }
    if (pos.size() != 2)
        return UsageError(ctx, pos.size() < 2 ? "the data FILE and the BACKUP are needed"
                                              : "unexpected '" + pos[2] + "'");
    const std::string file = pos[0];
    std::string backup = pos[1];
    // A backup may be named as the backups command lists it, or by its name alone.
    struct stat st {};
    if (backup.find('/') == std::string::npos && ::stat(backup.c_str(), &st) != 0)
        for (const BackupInfo& b : ListBackups(file))
            if (b.Path.size() > backup.size() &&
                b.Path.compare(b.Path.size() - backup.size() - 1, std::string::npos,
                               "/" + backup) == 0)
                backup = b.Path;
    // The data file may be gone (that may be why a backup is put back), but it must not be
    // something else than a file.
    if (::stat(file.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        IoResult kind;
        kind.Fail(IoStatus::Missing, S_ISDIR(st.st_mode) ? EISDIR : EINVAL, "");
        std::fprintf(ctx.Err, "%s\n", DataFileProblem(file, kind).c_str());
        return 1;
    }

    TIdStore loaded;
    const LoadResult lr = LoadDataFile(backup, loaded);
    if (!lr.Ok()) {
        std::fprintf(ctx.Err, "%s\n", DataFileProblem(backup, lr).c_str());
        if (lr.Status == IoStatus::ReadError)
            std::fprintf(ctx.Err, "ﾊﾞｯｸｱｯﾌﾟ[%s]は壊れているので戻しません。\n", backup.c_str());
        return 1;
    }
    const std::vector<TIdRecord> records = StoreRecords(loaded);

    int added = 0, removed = 0, changed = 0, unchanged = 0;
    UpdateOptions options;
    options.CreateIfMissing = true;
    ctx.DataFile = file;
    const UpdateResult r = UpdateDataFile(
        file,
        [&](TIdStore& store) {
            added = removed = changed = unchanged = 0;
            // Record by record: the k-th record of an ID in the file against the k-th of that
            // ID in the backup.
            Occurrences seen;
            std::map<std::pair<Bytes, int>, const TIdRecord*> now;
            for (int i = 0; i < store.Count(); ++i) {
                const TIdRecord& rec = store.IdAt(i)->Rec;
                Bytes folded(rec.ID().size(), '\0');
                FoldCaseInto(rec.ID(), folded.data());
                now[{folded, seen.Next(rec.ID())}] = &rec;
            }
            Occurrences seenBackup;
            for (const TIdRecord& rec : records) {
                Bytes folded(rec.ID().size(), '\0');
                FoldCaseInto(rec.ID(), folded.data());
                const auto it = now.find({folded, seenBackup.Next(rec.ID())});
                if (it == now.end()) {
                    ++added;
                    continue;
                }
                if (it->second->ID() == rec.ID() && SameContent(*it->second, rec))
                    ++unchanged;
                else
                    ++changed;
                now.erase(it);
            }
            removed = static_cast<int>(now.size());
            if (!added && !removed && !changed && store.Count() == static_cast<int>(records.size()))
                return false;
            LoadRecords(store, records);
            return true;
        },
        options);
    if (const int status = UpdateStatus(ctx, r))
        return status;
    if (!r.Written)
        std::fprintf(ctx.Out, "unchanged: [%s] already holds what [%s] holds\n", file.c_str(),
                     backup.c_str());
    else
        std::fprintf(ctx.Out, "restored %s: added %d, removed %d, changed %d, unchanged %d\n",
                     backup.c_str(), added, removed, changed, unchanged);
    return 0;
}

} // namespace quorix::cli
