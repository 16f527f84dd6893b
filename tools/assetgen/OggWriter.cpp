/*
 * Encodes interleaved float samples as variable bitrate Vorbis, gathers the Ogg pages in memory
 * and writes them with one write_file call at the end. Samples pass through the analysis buffer,
 * then blocks, packets and pages, each inner loop draining its stage before more input goes in. A
 * failed encoder setup returns false before any file is touched.
 */
#include "tools/assetgen/OggWriter.h"

#include "tools/assetgen/Common.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cstring>

namespace assetgen {

namespace {

void append_page(std::vector<uint8_t>& out, const ogg_page& page) {
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
}

uint32_t name_hash(const std::string& s) {
    uint32_t h = 2166136261u;
    // Unsigned bytes keep the FNV-1a hash the same for accented names whether plain char is signed
    // or not.
    for (unsigned char c : s) {
        h = (h ^ c) * 16777619u;
    }
    return h;
}

}  // namespace

bool write_ogg(const std::string& path, const std::vector<float>& samples, int channels,
               float quality) {
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, channels, SAMPLE_RATE, quality) != 0) {
        vorbis_info_clear(&vi);
        return false;
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_comment_add_tag(&vc, "ENCODER", "zrv_assetgen");
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    // With no slash, find_last_of gives npos and the + 1 wraps to 0, so the whole path is used.
    std::string base = path.substr(path.find_last_of('/') + 1);
    ogg_stream_init(&os, int(name_hash(base) & 0x7FFFFFFF));

    std::vector<uint8_t> out;
    ogg_packet header, header_comm, header_code;
    vorbis_analysis_headerout(&vd, &vc, &header, &header_comm, &header_code);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &header_comm);
    ogg_stream_packetin(&os, &header_code);
    ogg_page page;
    // Flushing here ends the header pages, since Vorbis requires audio packets to start on a new
    // page.
    while (ogg_stream_flush(&os, &page) != 0) {
        append_page(out, page);
    }

    const size_t frames = samples.size() / size_t(channels);
    const size_t chunk = 4096;
    bool eos = false;
    for (size_t pos = 0; !eos;) {
        // 10000 frames go in as 4096, 4096 and 1808; the fourth pass has n == 0, which tells the
        // encoder the input is over.
        size_t n = std::min(chunk, frames - pos);
        if (n == 0) {
            vorbis_analysis_wrote(&vd, 0);
        } else {
            float** buffer = vorbis_analysis_buffer(&vd, int(n));
            for (size_t i = 0; i < n; ++i) {
                for (int c = 0; c < channels; ++c) {
                    buffer[c][i] = std::clamp(samples[(pos + i) * size_t(channels) + size_t(c)], -1.0f, 1.0f);
                }
            }
            vorbis_analysis_wrote(&vd, int(n));
            pos += n;
        }
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet op;
            while (vorbis_bitrate_flushpacket(&vd, &op) == 1) {
                ogg_stream_packetin(&os, &op);
                while (ogg_stream_pageout(&os, &page) != 0) {
                    append_page(out, page);
                    if (ogg_page_eos(&page)) {
                        eos = true;
                    }
                }
            }
        }
        if (n == 0 && !eos) {
            // Everything has been handed over; flush what remains.
            while (ogg_stream_flush(&os, &page) != 0) {
                append_page(out, page);
            }
            eos = true;
        }
    }
    // Teardown runs in reverse of setup: the block refers to vd and vd refers to vi, so vi is
    // cleared last.
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return write_file(path, out.data(), out.size());
}

}  // namespace assetgen
