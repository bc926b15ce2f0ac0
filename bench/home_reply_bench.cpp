// Reading a home "section_list" reply into records, next to a plain DOM parse of the same bytes.
// Prints the throughput of each and their ratio (records ÷ parse, in time per MB) at the end.
#include <benchmark/benchmark.h>

#include <QByteArray>
#include <cstdio>
#include <map>
#include <string>

#include "model/sectionlistmodel.h"

namespace {

// The product, 1000 items, sets the size of the reply both benchmarks read, so changing either
// count shifts the absolute times as well as the size printed at the start.
constexpr int kSections = 40;
constexpr int kItemsPerSection = 25;

// One section item as a home card needs it: the backend leaves the other keys out (each reads as
// absent), which keeps a page of 1000 items near 600 KB.
rec::Json item(int section, int n) {
    // Ids stay unique across the reply as long as a section holds at most 1000 items: section 39,
    // item 24 gives 39024, and an item 1000 in section 0 would collide with item 0 of section 1.
    const int id = section * 1000 + n;
    const std::string sid = std::to_string(id);
    const std::string cdn = "https://cdn.velmora.example/";
    rec::Json d;
    d["id"] = id;
    // Cycles through 1 to 4 by section, so section 5 gets 1 + 5 % 4 = 2 and all items of one
    // section share a type.
    d["type_id"] = 1 + section % 4;
    d["video_type"] = 1 + n % 2;
    d["sub_video_type"] = 0;
    d["category_id"] = "1,4";
    d["name"] = "Title " + sid;
    d["thumbnail"] = cdn + "p/" + sid + ".jpg";
    d["landscape"] = cdn + "l/" + sid + ".jpg";
    d["description"] = "A story told over evenings.";
    d["video_upload_type"] = "server_video";
    d["video_320"] = cdn + "v/" + sid + ".m3u8";
    d["video_duration"] = 5400000;
    d["trailer_type"] = "youtube";
    d["trailer_url"] = "dQw4w9WgXcQ";
    d["release_date"] = "2023-05-17";
    d["is_premium"] = n % 2;
    d["is_title"] = 1;
    d["is_download"] = 1;
    d["total_view"] = 1234 + n;
    d["is_rent"] = 0;
    d["price"] = 0;
    d["status"] = 1;
    d["is_buy"] = 0;
    d["rent_buy"] = 0;
    d["is_bookmark"] = 0;
    d["stop_time"] = 0;
    d["category_name"] = "Drama";
    // Written out as an explicit JSON null, unlike the keys left out altogether, so the reply
    // holds both forms of a missing value.
    d["episode"] = nullptr;
    return d;
}

// The reply is built and serialised once, on the first call, and kept until the program ends. Both
// benchmarks therefore read identical bytes, and the references they hold stay valid.
const QByteArray &homeReply() {
    static const QByteArray bytes = [] {
        rec::Json reply;
        reply["status"] = 200;
        reply["message"] = "Success";
        rec::Json sections = rec::Json::array();
        for (int s = 0; s < kSections; ++s) {
            rec::Json section;
            section["id"] = s + 1;
            section["section_type"] = 1;
            section["is_home_screen"] = 1;
            section["video_type"] = 1;
            section["sub_video_type"] = 0;
            section["type_id"] = 0;
            section["title"] = "Section " + std::to_string(s + 1);
            section["short_title"] = "";
            section["screen_layout"] = s % 2 ? "portrait" : "landscape";
            section["category_id"] = 0;
            section["language_id"] = 0;
            section["channel_id"] = 0;
            section["content_ids"] = "";
            section["order_by_upload"] = 1;
            section["order_by_like"] = 0;
            section["order_by_view"] = 0;
            section["premium_video"] = 0;
            section["rent_video"] = 0;
            section["no_of_content"] = kItemsPerSection;
            section["view_all"] = 1;
            section["is_title"] = 1;
            section["sortable"] = s;
            section["status"] = 1;
            section["created_at"] = "2023-05-17T10:00:00.000000Z";
            section["updated_at"] = "2023-06-01T08:30:00.000000Z";
            rec::Json data = rec::Json::array();
            for (int n = 0; n < kItemsPerSection; ++n) data.push_back(item(s, n));
            section["data"] = std::move(data);
            sections.push_back(std::move(section));
        }
        reply["result"] = std::move(sections);
        reply["total_rows"] = kSections;
        reply["total_page"] = 1;
        reply["current_page"] = 1;
        reply["more_page"] = false;
        return QByteArray::fromStdString(reply.dump());
    }();
    return bytes;
}

// Each iteration makes a new model and destroys it at the end of the loop body, so the measured
// time includes allocating and freeing the records as well as reading them.
void BM_ReadIntoRecords(benchmark::State &state) {
    const QByteArray &bytes = homeReply();
    for (auto _ : state) {
        SectionListModel model = rec::readReply<SectionListModel>(bytes);
        benchmark::DoNotOptimize(model);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes.size());
}
BENCHMARK(BM_ReadIntoRecords)->Unit(benchmark::kMicrosecond);

void BM_PlainDomParse(benchmark::State &state) {
    const QByteArray &bytes = homeReply();
    // The parser lives outside the loop so that its buffers are reused from one iteration to the
    // next; the baseline does not pay for fresh ones each time. The parsed root refers into this
    // parser and holds only until the next parse.
    simdjson::dom::parser parser;
    for (auto _ : state) {
        simdjson::dom::element root;
        if (parser.parse(bytes.constData(), size_t(bytes.size())).get(root)) state.SkipWithError("parse failed");
        benchmark::DoNotOptimize(root);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes.size());
}
// The unit matters beyond the display: the reporter stores times in the unit set here, and the
// sums in main take them as microseconds. Both registrations must keep it.
BENCHMARK(BM_PlainDomParse)->Unit(benchmark::kMicrosecond);

// Keeps each benchmark's time per iteration (in microseconds) so the ratio can be printed after the runs.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    // Keeps only real iteration runs, since repetitions also produce aggregate rows such as the
    // mean. A repeated benchmark overwrites its entry, so the last repetition counts. The base
    // class still prints the usual table.
    void ReportRuns(const std::vector<Run> &runs) override {
        for (const Run &run : runs)
            if (run.run_type == Run::RT_Iteration && run.iterations > 0)
                micros[run.benchmark_name()] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    // Keyed by the full benchmark name, which must match the strings main looks up.
    std::map<std::string, double> micros;
};

}  // namespace

int main(int argc, char **argv) {
    // Initialize takes the library's own flags out of argv, so whatever is left afterwards is
    // unknown and ends the program.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    // This first call also builds the reply, before any timing starts.
    const double megabytes = double(homeReply().size()) / (1024.0 * 1024.0);
    std::printf("home reply: %d sections x %d items, %.0f KB\n", kSections, kItemsPerSection,
                double(homeReply().size()) / 1024.0);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // A filter on the command line can leave either benchmark out; the lookup then finds nothing
    // and the summary is skipped.
    const auto records = reporter.micros.find("BM_ReadIntoRecords");
    const auto parse = reporter.micros.find("BM_PlainDomParse");
    if (records != reporter.micros.end() && parse != reporter.micros.end() && parse->second > 0) {
        // With 0.5 MB read in 1000 microseconds, this gives 0.5 / 1000 * 1e6 = 500 MB/s and 1000 /
        // 0.5 / 1e3 = 2 ms/MB.
        std::printf("records: %.1f MB/s (%.2f ms/MB)\n", megabytes / records->second * 1e6,
                    records->second / megabytes / 1e3);
        std::printf("parse:   %.1f MB/s (%.2f ms/MB)\n", megabytes / parse->second * 1e6,
                    parse->second / megabytes / 1e3);
        // The size cancels out because both read the same bytes, so 3000 against 1000 microseconds
        // prints 3.00; above 1 means the records take longer than the plain parse.
        std::printf("ratio records / parse: %.2f\n", records->second / parse->second);
    }
    benchmark::Shutdown();
    return 0;
}
