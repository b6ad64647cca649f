/*
 * Turns MIDI timing messages into a published beat state. Each clock gets a running count and goes
 * through follow(), which fits arrival time against count; clock() then finds the count that began
 * the quarter note, current() reads that beat's moment off the line, and publish() keeps the
 * result only when it moved enough. Start, continue and stop change the transport and song
 * position but leave the fit alone.
 */
#include "beat/midi_clock_follower.h"

#include <algorithm>
#include <cmath>

MidiClockFollower::MidiClockFollower() {
  // Nothing is allocated on the MIDI thread.
  window_.reserve(MAX_WINDOW_CLOCKS + 1);
  rival_.reserve(2 * MIN_FIT_CLOCKS + 1);
}

MidiClockFollower::Line MidiClockFollower::fit(const std::vector<Point>& points, double slopeKnown) {
  Line line;
  const size_t n = points.size();
  if (n == 0) return line;
  // Sums about the first point keep the doubles small.
  const Point& first = points.front();
  double meanX = 0, meanY = 0;
  for (const Point& p : points) {
    meanX += static_cast<double>(p.clock - first.clock);
    meanY += static_cast<double>(p.us - first.us);
  }
  meanX /= static_cast<double>(n);
  meanY /= static_cast<double>(n);
  double sxx = 0, sxy = 0, syy = 0;
  for (const Point& p : points) {
    const double x = static_cast<double>(p.clock - first.clock) - meanX;
    const double y = static_cast<double>(p.us - first.us) - meanY;
    sxx += x * x;
    sxy += x * y;
    syy += y * y;
  }
  double squares = 0;
  if (n >= static_cast<size_t>(MIN_FIT_CLOCKS) && sxx > 0) {
    line.slope = sxy / sxx;
    line.ownSlope = true;
    squares = std::max(0.0, syy - sxy * sxy / sxx);
  } else if (slopeKnown > 0) {
    line.slope = slopeKnown;
    // The squared distances from a line of the known slope through the mean point, expanded so the
    // sums above serve; rounding could take it just below zero, which the square root must not
    // see.
    squares = std::max(0.0, syy - 2 * slopeKnown * sxy + slopeKnown * slopeKnown * sxx);
  } else {
    return line;
  }
  line.valid = true;
  line.clock0 = static_cast<double>(first.clock) + meanX;
  line.us0 = static_cast<double>(first.us) + meanY;
  line.scatter = std::sqrt(squares / static_cast<double>(n));
  return line;
}

bool MidiClockFollower::slopeIsTempo(double slope) {
  const double period = slope * CLOCKS_PER_BEAT;
  return period >= static_cast<double>(MIN_BEAT_PERIOD_US) && period <= static_cast<double>(MAX_BEAT_PERIOD_US);
}

double MidiClockFollower::band() const { return std::max(static_cast<double>(MIN_BAND_US), 4 * line_.scatter); }

int64_t MidiClockFollower::pauseUs() const {
  // At 120 BPM a clock lasts about 20.8 ms and four last 83 ms, so the 250 ms floor decides; the
  // clock count takes over below 40 BPM. With no tempo yet slope_ is 0 and the floor holds.
  return std::max(PAUSE_MIN_US, static_cast<int64_t>(PAUSE_CLOCKS * slope_));
}

void MidiClockFollower::follow(const Point& p) {
  if (!window_.empty() && p.us - lastArrivalUs_ > pauseUs()) {
    window_.clear();
    rival_.clear();
  }
  // Until the window has fitted its own slope there is nothing to judge a clock by, so every clock
  // is taken in; this also holds for the first clocks after a pause.
  const bool lineHolds = line_.valid && line_.ownSlope && slopeIsTempo(line_.slope) && !window_.empty();
  const double off = lineHolds ? static_cast<double>(p.us) - line_.at(p.clock) : 0.0;
  if (!lineHolds || std::fabs(off) <= band()) {
    rival_.clear();
    window_.push_back(p);
    if (window_.size() > static_cast<size_t>(MAX_WINDOW_CLOCKS)) window_.erase(window_.begin());
    line_ = fit(window_, slope_);
    // slope_ outlives a cleared window, so after a pause the first clock already gives a line at
    // the old tempo.
    if (line_.ownSlope && slopeIsTempo(line_.slope)) slope_ = line_.slope;
    return;
  }
  if (!rival_.empty() && rivalLate_ != (off > 0)) rival_.clear();
  rivalLate_ = off > 0;
  rival_.push_back(p);
  if (rival_.size() < static_cast<size_t>(MIN_FIT_CLOCKS)) return;
  const Line rival = fit(rival_, 0.0);
  // The rival must be a tempo and as tight as the line it replaces; a burst
  // of clocks held up together is neither.
  if (rival.ownSlope && slopeIsTempo(rival.slope) && rival.scatter <= band() / 2) {
    window_.assign(rival_.begin(), rival_.end());
    rival_.clear();
    line_ = rival;
    slope_ = rival.slope;
  } else if (rival_.size() >= static_cast<size_t>(2 * MIN_FIT_CLOCKS)) {
    // Drops the older half, so a new tempo that began among scattered clocks can still fit once
    // those are gone.
    rival_.erase(rival_.begin(), rival_.begin() + MIN_FIT_CLOCKS);
  }
}

BeatState MidiClockFollower::current() const {
  BeatState next = state_;
  next.running = slope_ > 0 && line_.valid && transport_ != Transport::STOPPED && songClockKnown_;
  if (slope_ > 0) next.periodUs = std::llround(slope_ * CLOCKS_PER_BEAT);
  if (next.running) next.anchorUs = std::llround(line_.at(beatClock_));
  return next;
}

bool MidiClockFollower::publish(const BeatState& next) {
  // Compared with the last published state, not the last computed one, so a slow drift adds up
  // until it crosses a step.
  bool moved = next.running != state_.running ||
               (next.periodUs != state_.periodUs && std::fabs(next.bpm() - state_.bpm()) >= PUBLISH_BPM_STEP);
  if (!moved && next.running && state_.periodUs > 0) {
    // How far the new beats fall from those published, the nearest way.
    int64_t phase = (next.anchorUs - state_.anchorUs) % state_.periodUs;
    if (phase < 0) phase += state_.periodUs;
    // With a period of 500000, anchors 499000 apart are 1000 early rather than 499000 late, which
    // is below the step.
    if (phase > state_.periodUs / 2) phase -= state_.periodUs;
    moved = std::llabs(phase) >= PUBLISH_PHASE_STEP_US;
  }
  if (moved) state_ = next;
  return moved;
}

bool MidiClockFollower::clock(int64_t arrivalUs) {
  const Point p{clocks_++, arrivalUs};
  // Must come before lastArrivalUs_ is set, since the pause is measured from the previous clock.
  follow(p);
  lastArrivalUs_ = arrivalUs;
  if (transport_ != Transport::STOPPED) {
    const int64_t songClock = nextSongClock_++;
    songClockKnown_ = true;
    // Song clock 50 is 2 past a quarter note (50 % 24), so the beat began two counts before this
    // clock.
    beatClock_ = p.clock - songClock % CLOCKS_PER_BEAT;
  }
  return publish(current());
}

bool MidiClockFollower::resume(int64_t arrivalUs, int64_t songClock) {
  transport_ = Transport::PLAYING;
  nextSongClock_ = songClock;
  // While the clock runs on, the next clock's moment is known now; after a
  // pause it is known when it comes.
  songClockKnown_ = !window_.empty() && arrivalUs - lastArrivalUs_ <= pauseUs();
  if (!songClockKnown_) return false;
  // clocks_ is the count the next clock will get, so the beat may lie just ahead of the last
  // arrival.
  beatClock_ = clocks_ - songClock % CLOCKS_PER_BEAT;
  return publish(current());
}

bool MidiClockFollower::start(int64_t arrivalUs) { return resume(arrivalUs, 0); }

bool MidiClockFollower::continuePlaying(int64_t arrivalUs) { return resume(arrivalUs, resumeSongClock_); }

bool MidiClockFollower::stop(int64_t) {
  // A second stop keeps the place, so a song position sent while stopped is not lost.
  if (transport_ != Transport::STOPPED) resumeSongClock_ = nextSongClock_;
  transport_ = Transport::STOPPED;
  return publish(current());
}

void MidiClockFollower::songPosition(uint16_t sixteenths) {
  resumeSongClock_ = int64_t{sixteenths} * CLOCKS_PER_SIXTEENTH;
}

bool MidiClockFollower::receive(const platform::MidiTiming& timing) {
  switch (timing.status) {
    case 0xF8: return clock(timing.arrivalUs);
    case 0xFA: return start(timing.arrivalUs);
    case 0xFB: return continuePlaying(timing.arrivalUs);
    case 0xFC: return stop(timing.arrivalUs);
    case 0xF2: songPosition(timing.songPosition); return false;
    default: return false;
  }
}
