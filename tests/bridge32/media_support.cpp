/*
 * Runs ffmpeg and ffprobe as commands and turns their output into the reference data that tests
 * compare with. The readers take raw bytes from standard output and cut them into frames or
 * samples by size alone, so the caller must pass the clip's true width and height. Nothing is kept
 * between calls.
 */
#include "tests/bridge32/media_support.h"

#include <cstdlib>
#include <sstream>
#include <stdexcept>

#include "tests/support/command.h"

void MakeClip(const std::string& path, int width, int height, int frames,
              const std::string& options) {
    // The pattern comes only in even sizes.
    const std::string size = std::to_string(width) + ":" + std::to_string(height);
    // The source runs at 10 pictures a second, so 30 frames make three seconds. The options stand
    // after the input, so they apply to the output file.
    Ffmpeg("-f lavfi -i testsrc2=size=64x48:rate=10,scale=" + size + " -frames:v " +
           std::to_string(frames) + " " + options + " " + path);
}

std::vector<Bytes> FfmpegFrames(const std::string& path, int width, int height) {
    const std::string raw = Ffmpeg("-i " + path + " -f rawvideo -pix_fmt bgr24 -");
    const size_t frameSize = size_t{3} * width * height;
    // A 64x48 frame is 9216 bytes; a remainder means that the size given is wrong. Empty output
    // passes and gives no frames.
    if (raw.size() % frameSize != 0) throw std::runtime_error("frames of another size");
    std::vector<Bytes> frames;
    for (size_t at = 0; at < raw.size(); at += frameSize) {
        frames.emplace_back(raw.begin() + at, raw.begin() + at + frameSize);
    }
    return frames;
}

std::vector<Bytes> FfmpegFrames16(const std::string& path, int width, int height) {
    const std::string raw = Ffmpeg("-i " + path + " -f rawvideo -pix_fmt rgb555le -");
    const size_t frameSize = size_t{2} * width * height;
    if (raw.size() % frameSize != 0) throw std::runtime_error("frames of another size");
    std::vector<Bytes> frames;
    for (size_t at = 0; at < raw.size(); at += frameSize) {
        Bytes frame;
        for (size_t i = at; i < at + frameSize; i += 2) {
            // The casts stop a signed char from spreading its sign into the other byte.
            const int pixel = static_cast<uint8_t>(raw[i]) | static_cast<uint8_t>(raw[i + 1]) << 8;
            // Each cast to a byte drops the fields above: 0x7C00 gives 0, 0, 248, so full red is
            // 248 and not 255.
            frame.push_back(static_cast<uint8_t>(pixel << 3));
            frame.push_back(static_cast<uint8_t>(pixel >> 5 << 3));
            frame.push_back(static_cast<uint8_t>(pixel >> 10 << 3));
        }
        frames.push_back(std::move(frame));
    }
    return frames;
}

std::vector<int16_t> FfmpegSamples(const std::string& path) {
    const std::string raw = Ffmpeg("-i " + path + " -map 0:a:0 -f s16le -");
    std::vector<int16_t> samples(raw.size() / 2);
    for (size_t i = 0; i < samples.size(); ++i) {
        samples[i] = static_cast<int16_t>(static_cast<uint8_t>(raw[2 * i]) |
                                          static_cast<uint8_t>(raw[2 * i + 1]) << 8);
    }
    return samples;
}

// Whatever ffprobe does not report keeps its default: an empty codec, 0 frames, 0 seconds.
ProbedStream Probe(const std::string& path, const std::string& type) {
    std::istringstream text(
        Ffprobe("-count_packets -select_streams " + type +
                ":0 -show_entries stream=codec_name,nb_read_packets,duration -of "
                "default=noprint_wrappers=1 " +
                path));
    ProbedStream probed;
    std::string line;
    while (std::getline(text, line)) {
        const size_t equals = line.find('=');
        const std::string key = line.substr(0, equals);
        const std::string value = line.substr(equals + 1);
        if (key == "codec_name") probed.codec = value;
        if (key == "nb_read_packets") probed.frames = std::atoll(value.c_str());
        if (key == "duration" && value != "N/A") probed.duration = std::atof(value.c_str());
    }
    return probed;
}

int LargestDifference(const Bytes& a, const Bytes& b) {
    // Two bytes differ by at most 255, so 256 fails any real tolerance.
    if (a.size() != b.size()) return 256;
    int largest = 0;
    for (size_t i = 0; i < a.size(); ++i) largest = std::max(largest, std::abs(a[i] - b[i]));
    return largest;
}
