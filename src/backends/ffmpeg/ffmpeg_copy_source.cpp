/*
 * Stores a source path in a metadata dictionary behind a fixed prefix and reads it back, treating
 * a value without that prefix as no path.
 */
#include "backends/ffmpeg/ffmpeg_copy_source.h"

#include <filesystem>
#include <string_view>
#include <system_error>

namespace platform::ffmpeg {

bool recordCopySource(AVDictionary** metadata, const std::string& source) {
  std::error_code error;
  std::filesystem::path absolute = std::filesystem::absolute(source, error);
  // If the path cannot be made absolute, it is recorded as given, though still normalised below.
  if (error) absolute = source;
  const std::string value = COPY_SOURCE_PREFIX + absolute.lexically_normal().string();
  return av_dict_set(metadata, COPY_SOURCE_TAG, value.c_str(), 0) >= 0;
}

std::string recordedCopySource(const AVDictionary* metadata) {
  const AVDictionaryEntry* entry = av_dict_get(metadata, COPY_SOURCE_TAG, nullptr, 0);
  if (!entry || !entry->value) return {};
  const std::string_view value(entry->value);
  constexpr std::string_view prefix(COPY_SOURCE_PREFIX);
  if (!value.starts_with(prefix) || value.size() == prefix.size()) return {};
  return std::string(value.substr(prefix.size()));
}

}  // namespace platform::ffmpeg
