/*
 * Encodes a sine tone to Ogg Vorbis in memory and writes byte vectors to disk. Samples pass
 * through libvorbis as analysis blocks and come out as packets, which libogg gathers into pages
 * that are appended to the result. The three header packets go out first, on pages of their own,
 * and the audio follows.
 */
#include "ToneOgg.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>

namespace test {

namespace {

// A page points into memory owned by the Ogg stream and is valid only until the next call on that
// stream, so header and body are copied out immediately.
void append_page(std::vector<std::uint8_t>& out, const ogg_page& page) {
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
}

}  // namespace

std::vector<std::uint8_t> encode_ogg_tone(const Tone& tone) {
    std::vector<std::uint8_t> out;
    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, tone.channels, tone.rate, 0.5f) != 0) {
        // Nothing but `info` is set up yet, so it alone is cleared. The caller receives an empty
        // vector when the encoder refuses the rate or channel count.
        vorbis_info_clear(&info);
        return out;
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, 7);

    ogg_packet header, header_comment, header_code;
    vorbis_analysis_headerout(&dsp, &comment, &header, &header_comment, &header_code);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &header_comment);
    ogg_stream_packetin(&stream, &header_code);
    ogg_page page;
    // Flushing forces the headers out even though they do not fill a page, because Vorbis audio
    // must begin on a fresh page.
    while (ogg_stream_flush(&stream, &page) != 0) {
        append_page(out, page);
    }

    const long total = std::lround(tone.seconds * tone.rate);
    const long chunk = 1024;
    const double step = 2.0 * M_PI * tone.frequency / tone.rate;
    // Runs one pass beyond the last samples, with n at 0, to tell the encoder the stream has
    // ended. A 0.3 s tone at 44100 Hz has 13230 samples: twelve chunks of 1024, one of 942, then
    // the empty pass.
    for (long done = 0;;) {
        const long n = std::max(0L, std::min(chunk, total - done));
        if (n > 0) {
            float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(n));
            for (long i = 0; i < n; ++i) {
                // The phase counts from the start of the tone, not of the chunk, so the sine runs
                // on without a click at chunk borders.
                const float s = tone.amplitude * static_cast<float>(std::sin(step * (done + i)));
                for (int c = 0; c < tone.channels; ++c) {
                    buffer[c][i] = s;
                }
            }
        }
        vorbis_analysis_wrote(&dsp, static_cast<int>(n));  // 0 marks the end
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet) != 0) {
                ogg_stream_packetin(&stream, &packet);
                // Yields a page once enough data has gathered; whatever is still held back at the
                // end is collected by the flush after the loop.
                while (ogg_stream_pageout(&stream, &page) != 0) {
                    append_page(out, page);
                }
            }
        }
        if (n == 0) {
            break;
        }
        done += n;
    }
    while (ogg_stream_flush(&stream, &page) != 0) {
        append_page(out, page);
    }
    // Teardown runs opposite to setup: the block depends on the dsp state and the dsp state on
    // `info`, so `info` goes last.
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
}

// Replaces an existing file but does not create directories, so the parent must exist. If the file
// cannot be opened, the write fails too and the result is false.
bool write_bytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream f(path, std::ios::binary);
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(f);
}

}  // namespace test
