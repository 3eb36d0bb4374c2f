// The rate read with FFmpeg's libavformat. The library (and the hundred-odd
// libraries it draws in) is loaded only when a video is asked about: linked
// into the program, loading them made every start some 100 ms slower. The
// headers fix the version whose library is loaded, so the layouts agree.
#include <dlfcn.h>

#include <cstdint>
#include <new>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/avutil.h>
}

#include "video_rate.h"

namespace {

constexpr const char* kLibrary = "libavformat.so." AV_STRINGIFY(LIBAVFORMAT_VERSION_MAJOR);

struct Libavformat {
    decltype(&avformat_alloc_context) allocContext;
    decltype(&avformat_open_input) openInput;
    decltype(&avformat_find_stream_info) findStreamInfo;
    decltype(&avformat_close_input) closeInput;
    decltype(&av_strerror) errorText;
};

template <typename Function>
void Bind(void* library, const char* name, Function& function) {
    function = reinterpret_cast<Function>(dlsym(library, name));
    if (!function) throw VideoRateError(kLibrary, std::string("has no ") + name);
}

// Loaded once; its own messages silenced, the outcome is ours to tell.
const Libavformat& Library() {
    static const Libavformat library = [] {
        void* handle = dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            // dlerror() names the library first, as the message does.
            std::string why = dlerror();
            const std::string named = std::string(kLibrary) + ": ";
            if (why.compare(0, named.size(), named) == 0) why.erase(0, named.size());
            throw VideoRateError(kLibrary, why + " (needed for --rate-from)");
        }
        Libavformat l;
        Bind(handle, "avformat_alloc_context", l.allocContext);
        Bind(handle, "avformat_open_input", l.openInput);
        Bind(handle, "avformat_find_stream_info", l.findStreamInfo);
        Bind(handle, "avformat_close_input", l.closeInput);
        Bind(handle, "av_strerror", l.errorText);
        decltype(&av_log_set_level) setLogLevel;
        Bind(handle, "av_log_set_level", setLogLevel);
        setLogLevel(AV_LOG_QUIET);
        return l;
    }();
    return library;
}

bool Usable(AVRational r) { return r.num > 0 && r.den > 0; }

// Opening reads at most this much of a file, far more than a video's header
// and index take: a large file that is no video (a subtitle file given by
// mistake, which some readers keep whole in memory) is refused soon and in
// little memory. The look at the first packets may then read its probe size
// on top.
constexpr std::int64_t kMostOpened = std::int64_t{16} << 20;
constexpr const char* kNothingInMostOpened = "holds no video stream in its first 16 MiB";

// libavformat asks before each read whether to give up.
struct ReadLimit {
    AVFormatContext* format = nullptr;
    std::int64_t most = kMostOpened;
    bool reached = false;

    std::int64_t Read() const { return format->pb != nullptr ? format->pb->bytes_read : 0; }
    static int Reached(void* opaque) {
        ReadLimit& limit = *static_cast<ReadLimit*>(opaque);
        if (limit.Read() > limit.most) limit.reached = true;
        return limit.reached;
    }
};

}  // namespace

VideoRate ReadVideoRate(const std::string& path) {
    const Libavformat& av = Library();
    AVFormatContext* format = av.allocContext();
    if (format == nullptr) throw std::bad_alloc();
    ReadLimit limit{format};
    format->interrupt_callback = {&ReadLimit::Reached, &limit};
    // The usual limits of the looks at the format and at the first packets,
    // fixed here so that another version of the library cannot widen them.
    format->format_probesize = 1 << 20;
    format->probesize = 5000000;
    // "file:" so that the path is always a file's, never a protocol ("a:b.mkv").
    int error = av.openInput(&format, ("file:" + path).c_str(), nullptr, nullptr);
    if (error < 0 && limit.reached) throw VideoRateError(path, kNothingInMostOpened);
    if (error < 0) {
        char text[AV_ERROR_MAX_STRING_SIZE] = {};
        av.errorText(error, text, sizeof text);
        throw VideoRateError(path, std::string("cannot be read as a video: ") + text);
    }
    struct Closer {
        const Libavformat& av;
        AVFormatContext*& format;
        ~Closer() { av.closeInput(&format); }
    } closer{av, format};
    // Some containers give the rates only after a look at the first packets;
    // when that look fails, what the header gave still counts.
    limit.most = limit.Read() + 2 * format->probesize;
    av.findStreamInfo(format, nullptr);

    for (unsigned i = 0; i < format->nb_streams; ++i) {
        const AVStream* stream = format->streams[i];
        // A cover picture is stored as a video stream of one frame.
        if (stream->codecpar->codec_type != AVMEDIA_TYPE_VIDEO || (stream->disposition & AV_DISPOSITION_ATTACHED_PIC))
            continue;
        AVRational fraction = Usable(stream->avg_frame_rate) ? stream->avg_frame_rate : stream->r_frame_rate;
        std::optional<float> rate = Usable(fraction) ? RateOfFraction(fraction.num, fraction.den) : std::nullopt;
        if (!rate) throw VideoRateError(path, "gives no usable frame rate");
        return {fraction.num, fraction.den, *rate};
    }
    throw VideoRateError(path, limit.reached ? kNothingInMostOpened : "holds no video stream");
}
