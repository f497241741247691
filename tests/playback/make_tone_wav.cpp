// Writes a 16-bit mono sine tone as a WAV file: make_tone_wav OUTPUT SECONDS SAMPLE_RATE [FROM TO]
// With FROM and TO (seconds) the tone sounds only between them, silence all around.
// The playback tests encode it with lame into their MP3 fixtures.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <numbers>
#include <string>

namespace {

void Put(std::ofstream& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out.put(static_cast<char>((value >> (8 * i)) & 0xFF));
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4 && argc != 6) {
        std::cerr << "usage: make_tone_wav OUTPUT SECONDS SAMPLE_RATE [FROM TO]\n";
        return 2;
    }
    const double seconds = std::stod(argv[2]);
    const auto rate = static_cast<std::uint32_t>(std::stoul(argv[3]));
    const auto samples = static_cast<std::uint32_t>(std::llround(seconds * rate));
    const double from = argc == 6 ? std::stod(argv[4]) : 0.0;
    const double to = argc == 6 ? std::stod(argv[5]) : seconds;
    const std::uint32_t dataBytes = samples * 2;

    std::ofstream out(argv[1], std::ios::binary);
    out.write("RIFF", 4);
    Put(out, 36 + dataBytes, 4);
    out.write("WAVEfmt ", 8);
    Put(out, 16, 4);       // format chunk size
    Put(out, 1, 2);        // PCM
    Put(out, 1, 2);        // mono
    Put(out, rate, 4);     // sample rate
    Put(out, rate * 2, 4); // byte rate
    Put(out, 2, 2);        // block align
    Put(out, 16, 2);       // bits per sample
    out.write("data", 4);
    Put(out, dataBytes, 4);
    for (std::uint32_t i = 0; i < samples; ++i) {
        const double at = static_cast<double>(i) / rate;
        const double value =
            at >= from && at < to ? 0.3 * std::sin(2.0 * std::numbers::pi * 440.0 * at) : 0.0;
        Put(out, static_cast<std::uint16_t>(static_cast<std::int16_t>(value * 32767.0)), 2);
    }
    return out ? EXIT_SUCCESS : EXIT_FAILURE;
}
