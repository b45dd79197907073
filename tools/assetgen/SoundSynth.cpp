#include "tools/assetgen/SoundSynth.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

namespace assetgen {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kRate = SoundSynth::kRate;

// xorshift32: tiny, fast and the same everywhere.
class Noise {
public:
    explicit Noise(uint32_t seed) : state(seed ? seed : 1) {}
    double next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return (state / 4294967295.0) * 2 - 1;
    }

private:
    uint32_t state;
};

// One-pole low-pass; `cutoff` in Hz may change every sample.
class LowPass {
public:
    double step(double in, double cutoff) {
        double k = 1 - std::exp(-2 * kPi * cutoff / kRate);
        out += (in - out) * k;
        return out;
    }

private:
    double out = 0;
};

struct Buffer {
    std::vector<float> samples;
    explicit Buffer(double seconds) : samples(static_cast<size_t>(std::max(0.01, seconds) * kRate), 0.0f) {}
    size_t size() const { return samples.size(); }
    void add(size_t i, double v) {
        if (i < samples.size()) {
            samples[i] += static_cast<float>(v);
        }
    }
};

double envelope(double t, double attack, double decay) {
    if (t < 0) {
        return 0;
    }
    if (t < attack) {
        return t / attack;
    }
    return std::exp(-(t - attack) / decay);
}

// A sine "ping" with a few inharmonic partials: bells, coins, ice.
void ping(Buffer& b, double start, double freq, double decay, double gain, const std::vector<double>& partials) {
    size_t from = static_cast<size_t>(start * kRate);
    size_t length = static_cast<size_t>(decay * 6 * kRate);
    for (size_t i = 0; i < length; ++i) {
        double t = i / kRate;
        double v = 0;
        double weight = 1;
        v += std::sin(2 * kPi * freq * t);
        for (double p : partials) {
            weight *= 0.55;
            v += weight * std::sin(2 * kPi * freq * p * t);
        }
        b.add(from + i, gain * v * envelope(t, 0.002, decay / (1 + 0.3 * t)));
    }
}

// Band-limited noise whose brightness follows `cutoff(t)` and loudness `level(t)`.
void noiseSweep(Buffer& b, double start, double length, uint32_t seed, const std::function<double(double)>& cutoff,
                const std::function<double(double)>& level) {
    Noise noise(seed);
    LowPass low, low2;
    size_t from = static_cast<size_t>(start * kRate);
    size_t count = static_cast<size_t>(length * kRate);
    for (size_t i = 0; i < count; ++i) {
        double t = i / kRate;
        double n = noise.next();
        double c = cutoff(t / length);
        // Two poles make the band; subtracting a darker copy takes the rumble out.
        double v = low.step(n, c) - low2.step(n, c * 0.25);
        b.add(from + i, v * level(t / length));
    }
}

// A pitched tone of `shape` (0 sine, 1 saw, 2 square) with a sliding frequency and a simple envelope.
void tone(Buffer& b, double start, double length, double f0, double f1, int shape, double gain, double attack,
          double release, double brightness = 0) {
    size_t from = static_cast<size_t>(start * kRate);
    size_t count = static_cast<size_t>(length * kRate);
    double phase = 0;
    LowPass low;
    for (size_t i = 0; i < count; ++i) {
        double t = i / kRate;
        double f = f0 + (f1 - f0) * (t / length);
        phase += f / kRate;
        double p = phase - std::floor(phase);
        double v = shape == 0 ? std::sin(2 * kPi * p) : shape == 1 ? 2 * p - 1 : (p < 0.5 ? 1 : -1);
        if (brightness > 0) {
            v = low.step(v, brightness);
        }
        double env = std::min(1.0, t / attack) * std::min(1.0, (length - t) / release);
        b.add(from + i, gain * v * std::max(0.0, env));
    }
}

// A plucked string (Karplus-Strong): the music's lute.
void pluck(Buffer& b, double start, double freq, double length, double gain, uint32_t seed) {
    Noise noise(seed);
    size_t period = std::max<size_t>(2, static_cast<size_t>(kRate / freq));
    std::vector<double> ring(period);
    for (double& v : ring) {
        v = noise.next();
    }
    size_t from = static_cast<size_t>(start * kRate);
    size_t count = static_cast<size_t>(length * kRate);
    size_t at = 0;
    for (size_t i = 0; i < count; ++i) {
        double v = ring[at];
        size_t next = (at + 1) % period;
        ring[at] = 0.497 * (ring[at] + ring[next]);
        at = next;
        double fade = std::min(1.0, (length - i / kRate) / 0.05);
        b.add(from + i, gain * v * fade);
    }
}

// A soft drum: a falling sine thump with a breath of noise.
void drum(Buffer& b, double start, double freq, double gain, uint32_t seed) {
    tone(b, start, 0.25, freq * 1.8, freq, 0, gain, 0.002, 0.2);
    noiseSweep(b, start, 0.08, seed, [](double) { return 1800.0; }, [gain](double x) { return gain * 0.5 * (1 - x); });
}

double midi(int note) { return 440.0 * std::pow(2.0, (note - 69) / 12.0); }

// Rounds a frequency so that it fits a whole number of cycles into `loop` seconds: a drone then
// joins its own start without a click.
double loopable(double freq, double loop) { return std::round(freq * loop) / loop; }

void normalise(Buffer& b, double peak) {
    double top = 0;
    for (float s : b.samples) {
        top = std::max(top, static_cast<double>(std::fabs(s)));
    }
    if (top <= 0) {
        return;
    }
    for (float& s : b.samples) {
        s = static_cast<float>(s * peak / top);
    }
}

// Short fades at both ends, so no effect starts or stops with a click.
void fadeEnds(Buffer& b, double seconds) {
    size_t n = std::min(b.size() / 2, static_cast<size_t>(seconds * kRate));
    for (size_t i = 0; i < n; ++i) {
        double k = static_cast<double>(i) / n;
        b.samples[i] = static_cast<float>(b.samples[i] * k);
        b.samples[b.size() - 1 - i] = static_cast<float>(b.samples[b.size() - 1 - i] * k);
    }
}

using Voice = std::function<void(Buffer&, double)>;

const std::map<std::string, Voice>& voices() {
    static const std::map<std::string, Voice> table = {
        // A dry wooden knock: the button press.
        {"click",
         [](Buffer& b, double) {
             noiseSweep(b, 0, 0.03, 11, [](double) { return 3500.0; }, [](double x) { return 1.0 - x; });
             ping(b, 0, 1250, 0.018, 0.5, {1.5});
         }},
        // A higher, lighter tick for the battle's item icons.
        {"tick",
         [](Buffer& b, double) {
             ping(b, 0, 2400, 0.015, 0.6, {2.1});
             ping(b, 0.035, 3200, 0.012, 0.35, {});
         }},
        // Air rushing past: buttons sliding into place.
        {"slide",
         [](Buffer& b, double s) {
             noiseSweep(b, 0, s, 23, [](double x) { return 400 + 3000 * x; },
                        [](double x) { return std::sin(kPi * x) * 0.9; });
         }},
        // Two falling buzzes: a refusal.
        {"error",
         [](Buffer& b, double) {
             tone(b, 0, 0.13, 330, 320, 2, 0.35, 0.005, 0.03, 1800);
             tone(b, 0.15, 0.18, 247, 230, 2, 0.35, 0.005, 0.05, 1600);
         }},
        // A spear leaving the hand: a quick falling whoosh with a low thwip.
        {"spear",
         [](Buffer& b, double s) {
             noiseSweep(b, 0, s, 31, [](double x) { return 5000 - 4200 * x; },
                        [](double x) { return std::pow(1 - x, 2) * std::min(1.0, x * 20); });
             tone(b, 0, 0.06, 180, 90, 0, 0.4, 0.002, 0.04);
         }},
        // Three spears, one after the other.
        {"trident",
         [](Buffer& b, double) {
             for (int i = 0; i < 3; ++i) {
                 noiseSweep(b, i * 0.08, 0.25, 37 + i, [](double x) { return 6000 - 5000 * x; },
                            [](double x) { return std::pow(1 - x, 2) * std::min(1.0, x * 25); });
                 tone(b, i * 0.08, 0.05, 200 + 20 * i, 100, 0, 0.3, 0.002, 0.03);
             }
         }},
        // A burning spear: whoosh, roar and crackle.
        {"fire",
         [](Buffer& b, double s) {
             noiseSweep(b, 0, s, 41, [](double x) { return 1200 - 700 * x; },
                        [](double x) { return std::sin(kPi * std::sqrt(x)) * 0.8; });
             Noise pops(43);
             for (int i = 0; i < 14; ++i) {
                 double at = (pops.next() * 0.5 + 0.5) * s * 0.8;
                 noiseSweep(b, at, 0.012, 50 + i, [](double) { return 6000.0; }, [](double x) { return 1 - x; });
             }
         }},
        // Ice: a bright chime over a short shatter.
        {"ice",
         [](Buffer& b, double) {
             ping(b, 0, 1568, 0.12, 0.35, {2.76, 5.4});
             ping(b, 0.03, 2093, 0.1, 0.3, {2.76});
             ping(b, 0.07, 2637, 0.09, 0.25, {3.1});
             noiseSweep(b, 0, 0.18, 61, [](double) { return 7000.0; }, [](double x) { return 0.5 * std::pow(1 - x, 3); });
         }},
        // A thrown ice ball: a whoosh with a glassy glint.
        {"ice_throw",
         [](Buffer& b, double s) {
             noiseSweep(b, 0, s, 67, [](double x) { return 900 + 1500 * x; }, [](double x) { return std::sin(kPi * x); });
             ping(b, s * 0.3, 3136, 0.08, 0.2, {2.4});
         }},
        // A spinning axe: a whoosh pulsing with each turn.
        {"axe",
         [](Buffer& b, double s) {
             noiseSweep(b, 0, s, 71, [](double) { return 1400.0; },
                        [](double x) { return std::sin(kPi * x) * (0.55 + 0.45 * std::sin(2 * kPi * 11 * x)); });
         }},
        // A short fizz and a blast: the bomb spear.
        {"bomb",
         [](Buffer& b, double s) {
             noiseSweep(b, 0, 0.12, 79, [](double) { return 6000.0; }, [](double) { return 0.25; });
             noiseSweep(b, 0.1, s - 0.1, 83, [](double x) { return 1500 - 1300 * x; },
                        [](double x) { return std::pow(1 - x, 1.5); });
             tone(b, 0.1, s - 0.1, 120, 45, 0, 0.8, 0.003, 0.3);
         }},
        // A cannon: a deep boom with a long rumble.
        {"cannon",
         [](Buffer& b, double s) {
             noiseSweep(b, 0, s, 89, [](double x) { return 900 - 800 * x; }, [](double x) { return std::pow(1 - x, 2.5); });
             tone(b, 0, s, 95, 38, 0, 1.0, 0.002, 0.4);
         }},
        // Coins spilling: bright metallic pings, not in step.
        {"coins",
         [](Buffer& b, double s) {
             Noise when(97);
             for (int i = 0; i < 7; ++i) {
                 double at = i * s * 0.1 + (when.next() * 0.5 + 0.5) * 0.03;
                 double f = 2600 + 900 * (when.next() * 0.5 + 0.5);
                 ping(b, at, f, 0.05, 0.35, {2.7, 4.2});
             }
         }},
        // A rising horn call: the hero arrives.
        {"horn",
         [](Buffer& b, double) {
             const int notes[] = {55, 60, 64, 67};
             for (int i = 0; i < 4; ++i) {
                 double len = i == 3 ? 0.45 : 0.18;
                 tone(b, i * 0.17, len, midi(notes[i]), midi(notes[i]), 1, 0.35, 0.02, 0.08, 1400);
                 tone(b, i * 0.17, len, midi(notes[i]) * 1.003, midi(notes[i]) * 1.003, 1, 0.2, 0.03, 0.08, 1000);
             }
         }},
        // Gulps and bubbles: the health potion.
        {"drink",
         [](Buffer& b, double) {
             for (int i = 0; i < 3; ++i) {
                 tone(b, i * 0.17, 0.1, 180, 420, 0, 0.6, 0.01, 0.04);
             }
             Noise when(101);
             for (int i = 0; i < 6; ++i) {
                 double at = 0.05 + (when.next() * 0.5 + 0.5) * 0.45;
                 tone(b, at, 0.03, 700, 1400, 0, 0.15, 0.003, 0.01);
             }
         }},
        // The menu loop: a plucked tune in D dorian over a drone and a frame drum.
        {"menu_loop",
         [](Buffer& b, double s) {
             double beat = s / 16;
             tone(b, 0, s, loopable(midi(38), s), loopable(midi(38), s), 0, 0.18, 0.0001, 0.0001);
             tone(b, 0, s, loopable(midi(45), s), loopable(midi(45), s), 0, 0.1, 0.0001, 0.0001);
             const int tune[] = {62, 65, 67, 69, 67, 65, 64, 62, 60, 62, 64, 65, 64, 62, 60, 62};
             for (int i = 0; i < 16; ++i) {
                 pluck(b, i * beat, midi(tune[i]), beat * 0.95, 0.5, 200 + i);
                 if (i % 2 == 0) {
                     pluck(b, i * beat, midi(tune[i] - 12), beat * 1.9, 0.25, 300 + i);
                 }
                 drum(b, i * beat, i % 4 == 0 ? 70 : 110, i % 4 == 0 ? 0.5 : 0.2, 400 + i);
             }
         }},
        // The victory loop: a bright major fanfare over timpani.
        {"win_loop",
         [](Buffer& b, double s) {
             double beat = s / 8;
             const int chord[][3] = {{60, 64, 67}, {60, 64, 67}, {65, 69, 72}, {67, 71, 74},
                                     {60, 64, 67}, {65, 69, 72}, {67, 71, 74}, {60, 64, 72}};
             for (int i = 0; i < 8; ++i) {
                 for (int n = 0; n < 3; ++n) {
                     tone(b, i * beat, beat * 0.9, midi(chord[i][n]), midi(chord[i][n]), 1, 0.16, 0.02, 0.1, 2200);
                 }
                 pluck(b, i * beat, midi(chord[i][2] + 12), beat * 0.5, 0.35, 500 + i);
                 pluck(b, i * beat + beat / 2, midi(chord[i][1] + 12), beat * 0.45, 0.25, 520 + i);
                 drum(b, i * beat, 60, 0.6, 540 + i);
             }
         }},
        // The defeat loop: slow falling minor chords, dark and soft.
        {"lost_loop",
         [](Buffer& b, double s) {
             double beat = s / 4;
             const int chord[][3] = {{57, 60, 64}, {55, 59, 62}, {53, 57, 60}, {52, 56, 59}};
             for (int i = 0; i < 4; ++i) {
                 for (int n = 0; n < 3; ++n) {
                     tone(b, i * beat, beat, midi(chord[i][n]), midi(chord[i][n]), 1, 0.14, 0.25, 0.25, 700);
                     tone(b, i * beat, beat, midi(chord[i][n]) * 1.004, midi(chord[i][n]) * 1.004, 1, 0.1, 0.3, 0.25, 600);
                 }
                 pluck(b, i * beat, midi(chord[i][0] - 12), beat * 0.9, 0.3, 600 + i);
                 drum(b, i * beat, 55, 0.35, 640 + i);
             }
         }},
    };
    return table;
}

} // namespace

bool SoundSynth::knows(const std::string& style) { return voices().count(style) != 0; }

std::vector<float> SoundSynth::render(const std::string& style, double seconds) {
    auto found = voices().find(style);
    if (found == voices().end()) {
        return {};
    }
    Buffer buffer(seconds);
    found->second(buffer, seconds);
    bool loop = style.size() > 5 && style.compare(style.size() - 5, 5, "_loop") == 0;
    normalise(buffer, loop ? 0.7 : 0.85);
    if (!loop) {
        fadeEnds(buffer, 0.004);
    }
    return std::move(buffer.samples);
}

} // namespace assetgen
