/*
 * Turns the texts of --fit and --quality into settings, and runs one preparation with its progress
 * shown. The parser leaves the folder empty, so the caller fills it in between the two calls.
 */
#include "prepare_options.h"

#include <charconv>

#include "files/path_names.h"
#include "platform/printable_text.h"
#include "progress_bar.h"
#include "usage.h"

PrepareOptions parsePrepareOptions(const std::string& subcommand, const std::string& fit, const std::string& quality) {
  PrepareOptions options;
  if (!fit.empty() && !platform::parseClipFit(fit, options.settings.fit))
    throw UsageError(subcommand, "--fit wants fill, fit or stretch, got \"" + fit + "\"");
  if (!quality.empty()) {
    int q = 0;
    auto [end, status] = std::from_chars(quality.data(), quality.data() + quality.size(), q);
    // from_chars stops at the first character it cannot use, so the end is checked too: "12x"
    // yields 12 with the end at the x, and is refused.
    if (status != std::errc() || end != quality.data() + quality.size() || q < platform::PREPARE_QUALITY_MIN ||
        q > platform::PREPARE_QUALITY_MAX)
      throw UsageError(subcommand, "--quality wants 1..31, got \"" + quality + "\"");
    options.settings.quality = q;
  }
  return options;
}

ClipPreparation prepareWithBar(const std::string& video, const PrepareOptions& options, std::ostream& err) {
  ProgressBar bar(err, 100, standardErrorProgress(ProgressOutput::LINES), ProgressBar::Figure::PERCENT,
                  printablePath(fileNamePart(video)));
  return prepareClipCopy(video, options.folder, options.settings, [&bar](double fraction) {
    // The bar's total is 100, so a fraction of 0.426 is shown as 42 %.
    bar.update(static_cast<uint64_t>(fraction * 100));
    return true;
  });
}
