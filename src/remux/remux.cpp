/*
 * Copies the best video and the best audio stream of a stored file into a new container with
 * libavformat, without encoding them again. velmora_remux() checks its pointers and passes the job
 * to copy(), which writes to job.part and renames that to job.output once the trailer is written
 * and the file closed. A failure inside copy() leaves its reason in job.error and removes
 * job.part. Cancelling is noticed both between packets and, through interrupted(), inside blocking
 * reads and writes.
 */
#include "downloads/remuxmodule.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <type_traits>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
#include <libavutil/error.h>
}

namespace {

std::string avError(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

// Frees what the copy opened, on every way out.
struct Contexts {
    AVFormatContext *in = nullptr;
    AVFormatContext *out = nullptr;
    AVPacket *packet = nullptr;
    ~Contexts() {
        // The free and close calls here accept null, so this works however far copy() got. The
        // output's I/O context is closed separately because avformat_free_context() does not do
        // it.
        av_packet_free(&packet);
        if (out) {
            if (out->pb) avio_closep(&out->pb);
            avformat_free_context(out);
        }
        avformat_close_input(&in);
    }
};

// A non-zero result makes libavformat give up the blocking operation it is in.
int interrupted(void *opaque) { return static_cast<RemuxJob *>(opaque)->cancelled->load() ? 1 : 0; }

bool copy(RemuxJob &job) {
    Contexts c;
    // The text is cut to the size of job.error and stays terminated. Closing through avio_closep()
    // also nulls pb, so the destructor of Contexts does not close it again.
    auto fail = [&](const std::string &why) {
        std::snprintf(job.error, sizeof job.error, "%s", why.c_str());
        if (c.out && c.out->pb) avio_closep(&c.out->pb);
        ::unlink(job.part);
        return false;
    };

    c.in = avformat_alloc_context();
    if (!c.in) return fail("out of memory");
    // Set before opening, so that a cancelled job can also break off the open itself.
    c.in->interrupt_callback = {&interrupted, &job};
    AVDictionary *options = nullptr;
    av_dict_set(&options, "decryption_key", job.key, 0);
    // On failure this frees the context and nulls c.in, leaving the destructor nothing to close.
    int rc = avformat_open_input(&c.in, job.input, nullptr, &options);
    av_dict_free(&options);
    if (rc < 0) return fail("cannot open the stored file: " + avError(rc));
    if ((rc = avformat_find_stream_info(c.in, nullptr)) < 0) return fail("cannot read the stored streams: " + avError(rc));
    const std::int64_t duration = c.in->duration > 0 ? c.in->duration : 0;

    // The container follows the copy's own name, as the stored file's does.
    const AVOutputFormat *format = av_guess_format(nullptr, job.output, nullptr);
    // The type comes from job.output because job.part is a working name; a name that libavformat
    // cannot place becomes mp4.
    if (!format) format = av_guess_format("mp4", nullptr, nullptr);
    if ((rc = avformat_alloc_output_context2(&c.out, format, nullptr, job.part)) < 0)
        return fail("cannot prepare the copy: " + avError(rc));

    // The best video and the best audio stream, copied as they are.
    std::vector<int> map(c.in->nb_streams, -1);
    for (AVMediaType type : {AVMEDIA_TYPE_VIDEO, AVMEDIA_TYPE_AUDIO}) {
        const int index = av_find_best_stream(c.in, type, -1, -1, nullptr, 0);
        // A missing kind is skipped, so a file with sound alone is still copied; having neither is
        // caught after the loop.
        if (index < 0) continue;
        AVStream *out = avformat_new_stream(c.out, nullptr);
        if (!out) return fail("out of memory");
        if ((rc = avcodec_parameters_copy(out->codecpar, c.in->streams[index]->codecpar)) < 0)
            return fail("cannot copy a stream: " + avError(rc));
        // The tag belongs to the source container. Zero lets the muxer pick the one its own format
        // uses.
        out->codecpar->codec_tag = 0;
        out->time_base = c.in->streams[index]->time_base;
        map[size_t(index)] = out->index;
    }
    if (c.out->nb_streams == 0) return fail("the stored file has no audio or video");

    // The copy is the user's own: created 0600 before anything is written into it.
    const int fd = ::open(job.part, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return fail("cannot create the copy");
    ::close(fd);
    c.out->interrupt_callback = {&interrupted, &job};
    if ((rc = avio_open2(&c.out->pb, job.part, AVIO_FLAG_WRITE, &c.out->interrupt_callback, nullptr)) < 0)
        return fail("cannot write the copy: " + avError(rc));
    if ((rc = avformat_write_header(c.out, nullptr)) < 0) return fail("cannot write the copy: " + avError(rc));

    c.packet = av_packet_alloc();
    if (!c.packet) return fail("out of memory");
    while (true) {
        if (job.cancelled->load()) return fail("cancelled");
        rc = av_read_frame(c.in, c.packet);
        if (rc == AVERROR_EOF) break;
        if (rc < 0) return fail("cannot read the stored file: " + avError(rc));
        // Demuxers may add streams while reading. Those lie beyond the map, which was sized before
        // the loop, and are dropped like the streams mapped to -1.
        const int target = c.packet->stream_index < int(map.size()) ? map[size_t(c.packet->stream_index)] : -1;
        if (target < 0) {
            av_packet_unref(c.packet);
            continue;
        }
        AVStream *from = c.in->streams[c.packet->stream_index];
        AVStream *to = c.out->streams[target];
        // Reported before the rescaling below, while pts still counts in the source's time base. A
        // pts of 180000 at 1/90000 is reported as 2000.
        if (c.packet->pts != AV_NOPTS_VALUE && job.position)
            job.position(job.context, av_rescale_q(c.packet->pts, from->time_base, AVRational{1, 1000}), duration);
        // The muxer may have changed to->time_base while writing the header, so it is read here
        // and not remembered from the setup. For example, 500 at 1/1000 becomes 45000 at 1/90000.
        av_packet_rescale_ts(c.packet, from->time_base, to->time_base);
        c.packet->stream_index = target;
        c.packet->pos = -1;
        rc = av_interleaved_write_frame(c.out, c.packet);
        // The write call has already taken over the packet's data and left it blank, so this is
        // harmless and keeps the packet ready for the next read.
        av_packet_unref(c.packet);
        if (rc < 0) return fail("cannot write the copy: " + avError(rc));
    }
    if ((rc = av_write_trailer(c.out)) < 0) return fail("cannot finish the copy: " + avError(rc));
    // Buffered bytes are flushed on closing, so a full disk may show up only here. That is why the
    // result is checked before the rename.
    if ((rc = avio_closep(&c.out->pb)) < 0) return fail("cannot finish the copy: " + avError(rc));
    if (job.cancelled->load()) return fail("cancelled");
    // Replaces an existing job.output in one step, so a reader of that name never meets a
    // half-written copy.
    if (::rename(job.part, job.output) != 0) return fail("cannot place the copy");
    return true;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) bool velmora_remux(RemuxJob *job) {
    // Breaks the build when this signature and the function type declared in the header drift
    // apart.
    static_assert(std::is_same_v<decltype(&velmora_remux), RemuxFunction>);
    // A null job or a null cancelled pointer gives false without any text in job.error.
    return job && job->cancelled && copy(*job);
}
