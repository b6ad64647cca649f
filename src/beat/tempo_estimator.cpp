#include "beat/tempo_estimator.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

// The tempo in five steps:
// 1. the novelty, less its local mean and rectified, keeps the onsets only;
// 2. its autocorrelation scored by a comb of the first beat multiples picks
//    the period's family;
// 3. the metre settles what the comb cannot tell: straight eighths taken
//    three at a time are no beat of triplets, and of a tempo and its double
//    both in the range the faster wins only when the slower would need
//    sixteenth or thirty-second notes (the shuffles of drum and bass, not
//    the eighth hats of a slow beat or a swung off-beat at two thirds);
// 4. the correlation's peaks at up to eight beats refine the period, the
//    comb's best alignment gives a grid, and a least-squares line through
//    the onset peaks nearest its beats gives period and phase to a fraction
//    of a hop;
// 5. the confidence is how far above the mean of all periods the comb of
//    the chosen one stands.

namespace {

// The hops a tempo can be told from: two hops at least to the fastest beat,
// and not so many that the correlation's lags cost more than the music.
constexpr double MIN_HOP_SECONDS = 0.001;
constexpr double MAX_HOP_SECONDS = 60.0 / TempoEstimator::MAX_TEMPO_BPM / 2.0;
// Below this the values are silence.
constexpr double SILENT = 1e-9;
// The beat multiples the comb scores.
constexpr int COMB_MULTIPLES = 4;
// The beat multiples whose correlation peaks refine the period.
constexpr int REFINE_MULTIPLES = 8;
// The step of the tempo scan, BPM: the comb only picks the period's family;
// the fit makes it exact.
constexpr double SCAN_STEP_BPM = 0.25;
// The local mean taken out of the novelty spans this much.
constexpr double LOCAL_MEAN_SECONDS = 0.2;
// A beat's onset is looked for this far around the grid, in beats.
constexpr double PEAK_SEARCH_BEATS = 0.15;
// Each pass of the fit takes the peaks nearest the last pass's beats; a comb
// period a little off settles in a few.
constexpr int FIT_PASSES = 10;
// Onset peaks weaker than this share of the strongest are the hats between
// the beats' hits, not a beat's.
constexpr double WEAK_PEAK_SHARE = 0.2;
// The comb's score relative to the mean of all periods below which no tempo
// stands out.
constexpr double MIN_CONFIDENCE = 0.2;
// The onset strength at both thirds of a beat, as a share of the beat's, that
// makes three of them two beats.
constexpr double THIRDS_SHARE = 0.3;
// The correlations at a sixteenth and a thirty-second of a slow beat, as
// shares of the beat's, that make its double the tempo.
constexpr double SIXTEENTH_SHARE = 0.4;
constexpr double THIRTY_SECOND_SHARE = 0.05;

// The autocorrelation at a fractional lag, the best of its neighbours: the
// period's multiples fall between lags.
double correlationNear(const std::vector<double>& correlation, double lag) {
  const auto centre = static_cast<long>(std::lround(lag));
  double best = -1e300;
  for (long at = centre - 1; at <= centre + 1; ++at) {
    if (at >= 1 && at < static_cast<long>(correlation.size())) best = std::max(best, correlation[size_t(at)]);
  }
  return best == -1e300 ? 0.0 : best;
}

double combScore(const std::vector<double>& correlation, double period) {
  double score = 0.0;
  double weights = 0.0;
  for (int multiple = 1; multiple <= COMB_MULTIPLES; ++multiple) {
    const double lag = multiple * period;
    if (lag + 1 >= double(correlation.size())) break;
    const double weight = 1.0 / multiple;
    score += weight * correlationNear(correlation, lag);
    weights += weight;
  }
  return weights > 0.0 ? score / weights : 0.0;
}

// The period from the correlation's peaks at its multiples, each placed to a
// fraction of a lag by the parabola through it and its neighbours: the
// farther multiples tell it the more finely.
double refinedPeriod(const std::vector<double>& correlation, double period) {
  double sum = 0.0;
  double weights = 0.0;
  for (int multiple = 1; multiple <= REFINE_MULTIPLES; ++multiple) {
    const auto centre = static_cast<long>(std::lround(multiple * period));
    if (centre + 2 >= static_cast<long>(correlation.size())) break;
    long peak = centre;
    for (long at = centre - 1; at <= centre + 1; ++at) {
      if (correlation[size_t(at)] > correlation[size_t(peak)]) peak = at;
    }
    const double left = correlation[size_t(peak - 1)];
    const double middle = correlation[size_t(peak)];
    const double right = correlation[size_t(peak + 1)];
    // Only a true peak, standing above its neighbours, places a multiple.
    if (middle <= 0.0 || middle < left || middle < right) continue;
    const double curvature = left - 2.0 * middle + right;
    const double offset = curvature < 0.0 ? std::clamp(0.5 * (left - right) / curvature, -0.5, 0.5) : 0.0;
    const double weight = multiple * middle;
    sum += weight * (double(peak) + offset) / multiple;
    weights += weight;
  }
  return weights > 0.0 ? sum / weights : period;
}

// The onsets of the novelty: less a centred moving mean, rectified.
std::vector<double> onsetStrength(const float* novelty, size_t count, double hopSeconds) {
  std::vector<double> prefix(count + 1, 0.0);
  for (size_t i = 0; i < count; ++i) {
    const double value = std::isfinite(novelty[i]) ? std::max(0.0, double(novelty[i])) : 0.0;
    prefix[i + 1] = prefix[i] + value;
  }
  const auto half = static_cast<size_t>(std::max(1.0, LOCAL_MEAN_SECONDS / hopSeconds / 2.0));
  std::vector<double> onsets(count);
  for (size_t i = 0; i < count; ++i) {
    const size_t from = i >= half ? i - half : 0;
    const size_t to = std::min(count, i + half + 1);
    const double mean = (prefix[to] - prefix[from]) / double(to - from);
    onsets[i] = std::max(0.0, prefix[i + 1] - prefix[i] - mean);
  }
  return onsets;
}

std::vector<double> autocorrelation(const std::vector<double>& onsets, size_t maxLag) {
  const double mean = std::accumulate(onsets.begin(), onsets.end(), 0.0) / double(onsets.size());
  std::vector<double> centred(onsets.size());
  std::transform(onsets.begin(), onsets.end(), centred.begin(), [mean](double value) { return value - mean; });
  std::vector<double> correlation(maxLag + 1, 0.0);
  for (size_t lag = 0; lag <= maxLag && lag < centred.size(); ++lag) {
    double sum = 0.0;
    for (size_t i = 0; i + lag < centred.size(); ++i) sum += centred[i] * centred[i + lag];
    correlation[lag] = sum / double(centred.size() - lag);
  }
  return correlation;
}

// The onset strength at a fractional position, interpolated linearly.
double strengthAt(const std::vector<double>& onsets, double position) {
  if (position < 0.0 || position > double(onsets.size() - 1)) return 0.0;
  const auto below = static_cast<size_t>(position);
  const double fraction = position - double(below);
  const double next = below + 1 < onsets.size() ? onsets[below + 1] : onsets[below];
  return onsets[below] * (1.0 - fraction) + next * fraction;
}

// The phase (in hops, 0..period) whose beats gather the most onset strength.
double bestPhase(const std::vector<double>& onsets, double period) {
  double best = 0.0;
  double bestSum = -1.0;
  const double step = std::max(0.25, period / 64.0);
  for (double phase = 0.0; phase < period; phase += step) {
    double sum = 0.0;
    for (double at = phase; at < double(onsets.size()); at += period) {
      sum += std::max({strengthAt(onsets, at - 1.0), strengthAt(onsets, at), strengthAt(onsets, at + 1.0)});
    }
    if (sum > bestSum) {
      bestSum = sum;
      best = phase;
    }
  }
  return best;
}

// The strongest onset within reach of position, to a fraction of a hop
// (the parabola through the peak and its neighbours); its strength in
// height, 0 when there is none.
double peakNear(const std::vector<double>& onsets, double position, double reach, double& height) {
  const long from = std::max(0L, static_cast<long>(std::ceil(position - reach)));
  const long to = std::min(static_cast<long>(onsets.size()) - 1, static_cast<long>(std::floor(position + reach)));
  long best = -1;
  for (long at = from; at <= to; ++at) {
    if (best < 0 || onsets[size_t(at)] > onsets[size_t(best)]) best = at;
  }
  height = best >= 0 ? onsets[size_t(best)] : 0.0;
  if (best <= 0 || best + 1 >= static_cast<long>(onsets.size()) || height <= 0.0) return double(std::max(best, 0L));
  const double left = onsets[size_t(best - 1)];
  const double right = onsets[size_t(best + 1)];
  const double curvature = left - 2.0 * height + right;
  const double offset = curvature < 0.0 ? std::clamp(0.5 * (left - right) / curvature, -0.5, 0.5) : 0.0;
  return double(best) + offset;
}

struct Grid {
  double period;  // hops
  double phase;   // hops: a beat falls there
};

// The weighted least-squares line through the onset peaks nearest the grid's
// beats; the grid unchanged when too few beats have one.
Grid fitGrid(const std::vector<double>& onsets, Grid grid) {
  for (int pass = 0; pass < FIT_PASSES; ++pass) {
    std::vector<double> beats;
    std::vector<double> times;
    std::vector<double> weights;
    double strongest = 0.0;
    for (double beat = 0.0;; beat += 1.0) {
      const double predicted = grid.phase + beat * grid.period;
      if (predicted >= double(onsets.size())) break;
      double height = 0.0;
      const double at = peakNear(onsets, predicted, PEAK_SEARCH_BEATS * grid.period, height);
      if (height <= 0.0) continue;
      beats.push_back(beat);
      times.push_back(at);
      weights.push_back(height);
      strongest = std::max(strongest, height);
    }
    double sumWeight = 0.0, sumBeat = 0.0, sumTime = 0.0;
    for (size_t i = 0; i < beats.size(); ++i) {
      if (weights[i] < WEAK_PEAK_SHARE * strongest) weights[i] = 0.0;
      sumWeight += weights[i];
      sumBeat += weights[i] * beats[i];
      sumTime += weights[i] * times[i];
    }
    if (sumWeight <= 0.0) return grid;
    const double meanBeat = sumBeat / sumWeight;
    const double meanTime = sumTime / sumWeight;
    double spread = 0.0, covariance = 0.0;
    int used = 0;
    for (size_t i = 0; i < beats.size(); ++i) {
      if (weights[i] <= 0.0) continue;
      ++used;
      spread += weights[i] * (beats[i] - meanBeat) * (beats[i] - meanBeat);
      covariance += weights[i] * (beats[i] - meanBeat) * (times[i] - meanTime);
    }
    if (used < 3 || spread <= 0.0) return grid;
    const double period = covariance / spread;
    // A fit that wanders off the comb's period followed other onsets.
    if (std::abs(period - grid.period) > 0.05 * grid.period) return grid;
    const bool settled = std::abs(period - grid.period) < 1e-4 * grid.period;
    grid = {period, meanTime - meanBeat * period};
    if (settled) break;
  }
  return grid;
}

// The grid of about this period fitted to the onsets.
Grid gridNear(const std::vector<double>& onsets, double period) {
  return fitGrid(onsets, {period, bestPhase(onsets, period)});
}

// The mean onset strength at this fraction of the beat, over the grid's
// beats.
double strengthBetweenBeats(const std::vector<double>& onsets, const Grid& grid, double fraction) {
  double sum = 0.0;
  int beats = 0;
  const double first = std::fmod(grid.phase, grid.period) + fraction * grid.period;
  for (double at = first; at < double(onsets.size()); at += grid.period, ++beats) {
    sum += std::max({strengthAt(onsets, at - 1.0), strengthAt(onsets, at), strengthAt(onsets, at + 1.0)});
  }
  return beats > 0 ? sum / beats : 0.0;
}

// Straight eighths at one and a half times the tempo correlate at a beat's
// third and two thirds as much as at its beat, so the comb may take three of
// them for a beat of triplets. Then every third of its beat is played; of a
// swung beat (eighths at two thirds) the first third stays empty.
double metricalChoice(const std::vector<double>& onsets, const std::vector<double>& correlation, double bpm,
                      double hopSeconds) {
  const double faster = bpm * 1.5;
  if (faster > TempoEstimator::MAX_TEMPO_BPM + 1.0) return bpm;
  const Grid grid = gridNear(onsets, refinedPeriod(correlation, 60.0 / bpm / hopSeconds));
  const double onBeat = strengthBetweenBeats(onsets, grid, 0.0);
  const double firstThird = strengthBetweenBeats(onsets, grid, 1.0 / 3.0);
  const double secondThird = strengthBetweenBeats(onsets, grid, 2.0 / 3.0);
  const bool straightThirds = std::min(firstThird, secondThird) >= THIRDS_SHARE * onBeat;
  return straightThirds ? std::min(faster, TempoEstimator::MAX_TEMPO_BPM) : bpm;
}

// Where a tempo and its double both lie in the range: the faster when the
// slower would need sixteenth notes played strongly or thirty-second notes at
// all, as the shuffles of drum and bass; the slower otherwise, as the eighth
// hats of a slow beat are.
double octaveChoice(const std::vector<double>& correlation, double bpm, double hopSeconds) {
  double slow = 0.0;
  if (bpm * 2.0 <= TempoEstimator::MAX_TEMPO_BPM) {
    slow = bpm;
  } else if (bpm / 2.0 >= TempoEstimator::MIN_TEMPO_BPM) {
    slow = bpm / 2.0;
  } else {
    return bpm;
  }
  const double period = 60.0 / slow / hopSeconds;
  const double beat = correlationNear(correlation, period);
  if (beat <= 0.0) return bpm;
  const bool sixteenths = correlationNear(correlation, period / 4.0) >= SIXTEENTH_SHARE * beat;
  const bool thirtySeconds = correlationNear(correlation, period / 8.0) >= THIRTY_SECOND_SHARE * beat;
  return sixteenths || thirtySeconds ? slow * 2.0 : slow;
}

// The first beat of the grid, from the first value on, where an onset is
// heard: the music may begin after silence. One a hop early is the same beat
// heard at the start.
double firstHeardBeat(const std::vector<double>& onsets, const Grid& grid) {
  double first = std::fmod(grid.phase, grid.period);
  if (first < 0.0) first += grid.period;
  if (first > grid.period - 1.0) first -= grid.period;
  std::vector<double> heights;
  double strongest = 0.0;
  for (double at = first; at < double(onsets.size()); at += grid.period) {
    double height = 0.0;
    peakNear(onsets, at, PEAK_SEARCH_BEATS * grid.period, height);
    heights.push_back(height);
    strongest = std::max(strongest, height);
  }
  for (size_t beat = 0; beat < heights.size(); ++beat) {
    if (heights[beat] >= WEAK_PEAK_SHARE * strongest) return std::max(0.0, first + double(beat) * grid.period);
  }
  return std::max(0.0, first);
}

}  // namespace

TempoEstimator::TempoEstimator(double hopSeconds) : hopSeconds_(hopSeconds) {}

TempoEstimate TempoEstimator::estimate(const float* novelty, size_t count) const {
  TempoEstimate result;
  if (!(hopSeconds_ >= MIN_HOP_SECONDS && hopSeconds_ <= MAX_HOP_SECONDS) || novelty == nullptr ||
      double(count) * hopSeconds_ < MIN_SECONDS) {
    return result;
  }
  const std::vector<double> onsets = onsetStrength(novelty, count, hopSeconds_);
  if (*std::max_element(onsets.begin(), onsets.end()) <= SILENT) return result;

  const double longestPeriod = 60.0 / MIN_TEMPO_BPM / hopSeconds_;
  const auto maxLag = static_cast<size_t>(std::min(double(count - 1), REFINE_MULTIPLES * longestPeriod + 2.0));
  const std::vector<double> correlation = autocorrelation(onsets, maxLag);
  if (correlation[0] <= SILENT) return result;

  double bestBpm = 0.0;
  double bestScore = -1e300;
  double scoreSum = 0.0;
  int scored = 0;
  for (double bpm = MIN_TEMPO_BPM; bpm <= MAX_TEMPO_BPM + 1e-9; bpm += SCAN_STEP_BPM) {
    const double score = combScore(correlation, 60.0 / bpm / hopSeconds_);
    scoreSum += score;
    ++scored;
    if (score > bestScore) {
      bestScore = score;
      bestBpm = bpm;
    }
  }
  bestBpm = metricalChoice(onsets, correlation, bestBpm, hopSeconds_);
  bestBpm = octaveChoice(correlation, bestBpm, hopSeconds_);

  const double spreadBase = scoreSum / scored;
  const double confidence = (bestScore - spreadBase) / correlation[0];
  if (!(confidence >= MIN_CONFIDENCE)) return result;

  Grid grid{refinedPeriod(correlation, 60.0 / bestBpm / hopSeconds_), 0.0};
  grid.phase = bestPhase(onsets, grid.period);
  grid = fitGrid(onsets, grid);
  const double bpm = 60.0 / (grid.period * hopSeconds_);
  if (bpm < MIN_TEMPO_BPM - 1.0 || bpm > MAX_TEMPO_BPM + 1.0) return result;

  const double first = firstHeardBeat(onsets, grid);
  result.found = true;
  result.bpm = std::clamp(bpm, MIN_TEMPO_BPM, MAX_TEMPO_BPM);
  result.firstBeatSeconds = first * hopSeconds_;
  result.confidence = std::clamp(confidence, 0.0, 1.0);
  return result;
}
