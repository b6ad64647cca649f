#include "backends/ffmpeg/ffmpeg_demuxer.h"

extern "C" {
#include <libavcodec/codec_desc.h>
}

#include <algorithm>
#include <cstring>
#include <string_view>

#include "backends/ffmpeg/avi_stream_header.h"
#include "backends/ffmpeg/ffmpeg_copy_source.h"

namespace platform::ffmpeg {
namespace {

uint32_t clampToU32(int64_t v) {
  return static_cast<uint32_t>(std::clamp<int64_t>(v, 0, UINT32_MAX));
}

// An AVI stream's time base is its dwScale/dwRate reduced to lowest terms
// and nb_frames its dwLength; the values as stored are read from the file.
// Other containers count time in their own units: use the frame rate.
void readHeader(Demuxer& d) {
  AVStream* st = d.stream;
  d.startPts = st->start_time != AV_NOPTS_VALUE ? st->start_time : 0;
  if (std::string_view(d.format->iformat->name) == "avi") {
    d.timestampsAreChunks = true;
    d.info.dwRate = clampToU32(st->time_base.den);
    d.info.dwScale = clampToU32(st->time_base.num);
    d.info.dwLength = clampToU32(st->nb_frames);
    StreamInfo stored;
    if (readAviVideoHeader(d.input.descriptor(), stored) && stored.dwRate && stored.dwScale &&
        uint64_t{stored.dwRate} * d.info.dwScale == uint64_t{stored.dwScale} * d.info.dwRate)
      d.info = stored;
  } else {
    AVRational rate = st->avg_frame_rate.num > 0 && st->avg_frame_rate.den > 0 ? st->avg_frame_rate : st->r_frame_rate;
    if (rate.num > 0 && rate.den > 0) {
      d.info.dwRate = clampToU32(rate.num);
      d.info.dwScale = clampToU32(rate.den);
    }
    int64_t frames = st->nb_frames;
    if (frames <= 0 && d.info.dwRate && d.info.dwScale) {
      AVRational period{static_cast<int>(d.info.dwScale), static_cast<int>(d.info.dwRate)};
      if (st->duration != AV_NOPTS_VALUE && st->duration > 0)
        frames = av_rescale_q(st->duration, st->time_base, period);
      else if (d.format->duration != AV_NOPTS_VALUE && d.format->duration > 0)
        frames = av_rescale_q(d.format->duration, AVRational{1, AV_TIME_BASE}, period);
    }
    d.info.dwLength = clampToU32(frames);
  }
  if (d.info.dwRate && d.info.dwScale && d.info.dwRate <= INT32_MAX && d.info.dwScale <= INT32_MAX)
    d.frameDuration = av_div_q(AVRational{static_cast<int>(d.info.dwScale), static_cast<int>(d.info.dwRate)},
                               st->time_base);
  const AVCodecParameters* par = st->codecpar;
  d.storedBottomUp = par->codec_id == AV_CODEC_ID_RAWVIDEO && par->extradata_size >= 9 &&
                     std::memcmp(par->extradata, "BottomUp", 9) == 0;
  // Set last: the AVI header read above replaces the whole info. A codec
  // FFmpeg does not describe counts as coded alone.
  const AVCodecDescriptor* codec = avcodec_descriptor_get(par->codec_id);
  d.info.interFrame = codec && !(codec->props & AV_CODEC_PROP_INTRA_ONLY);
}

}  // namespace

AVStream* firstVideoStream(AVFormatContext* format, bool sizeUnknownToo) {
  for (unsigned i = 0; i < format->nb_streams; ++i) {
    AVStream* st = format->streams[i];
    if (st->codecpar->codec_type != AVMEDIA_TYPE_VIDEO) continue;
    if (st->disposition & AV_DISPOSITION_ATTACHED_PIC) continue;  // cover art of a sound file
    if (!sizeUnknownToo && (st->codecpar->width <= 0 || st->codecpar->height <= 0)) continue;
    return st;
  }
  return nullptr;
}

bool isClipDemuxer(const char* name) {
  std::string_view n(name);
  for (std::string_view refused : {"tty", "bin", "adf", "idf", "xbin", "image2"})
    if (n == refused) return false;
  return !n.ends_with("_pipe");
}

bool isPictureDemuxer(const char* name) {
  std::string_view n(name);
  for (std::string_view picture : {"image2", "png_pipe", "apng", "jpeg_pipe", "bmp_pipe", "webp_pipe"})
    if (n == picture) return true;
  return false;
}

bool isPictureCodec(int codecId) {
  for (AVCodecID picture : {AV_CODEC_ID_PNG, AV_CODEC_ID_APNG, AV_CODEC_ID_MJPEG, AV_CODEC_ID_BMP, AV_CODEC_ID_WEBP})
    if (codecId == picture) return true;
  return false;
}

bool streamSizeAccepted(int width, int height) {
  return width > 0 && height > 0 && width <= MAX_STREAM_SIDE && height <= MAX_STREAM_SIDE;
}

std::shared_ptr<Demuxer> openDemuxer(const std::string& path) {
  auto d = std::make_shared<Demuxer>();
  // Only the local file named: no protocol prefixes, no URLs, no other files
  // reached from inside the container.
  FileKind kind = FileKind::NONE;
  if (d->input.open(path, kind) < 0) return nullptr;
  d->format = d->input.format();
  if (!isClipDemuxer(d->format->iformat->name)) return nullptr;
  // A size the container's header declares is refused before the stream
  // info is read, which decodes pictures of that size.
  if (const AVStream* declared = firstVideoStream(d->format);
      declared && !streamSizeAccepted(declared->codecpar->width, declared->codecpar->height))
    return nullptr;
  if (avformat_find_stream_info(d->format, nullptr) < 0) return nullptr;
  d->stream = firstVideoStream(d->format);
  if (!d->stream || !streamSizeAccepted(d->stream->codecpar->width, d->stream->codecpar->height)) return nullptr;
  // Only our stream's packets are of interest.
  for (unsigned i = 0; i < d->format->nb_streams; ++i)
    if (d->format->streams[i] != d->stream) d->format->streams[i]->discard = AVDISCARD_ALL;
  readHeader(*d);
  if (std::string_view(d->format->iformat->name) == "avi") d->sourcePath = recordedCopySource(d->format->metadata);
  return d;
}

}  // namespace platform::ffmpeg
