/*
 * Maps each voice to an OpenAL source and a fixed set of buffers, which circulate between a free
 * list and the source's queue. voice_queue() takes a free buffer, fills it and queues it;
 * voice_unqueue_processed() puts played ones back, so a stream has to call it regularly to go on
 * queueing. OpenAL calls act on the current context, so each method binds its own before touching
 * a source. Calls with an unknown id do nothing and return zero, false or Stopped.
 */
#include "engine/audio/openal/OpenALBackend.h"

#include <AL/alext.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace engine {

std::unique_ptr<OpenALBackend> OpenALBackend::open_default() {
    // OpenAL Soft reports a failed device on its own; our caller writes the one line that
    // matters ("running silent"), so keep the library quiet unless the user asked otherwise.
    // The system's sound libraries underneath (ALSA's configuration) print their own failure
    // lines on the error stream; hide them for the moment of the probe.
    setenv("ALSOFT_LOGLEVEL", "0", 0);
    // Text already written goes to the real error stream before the descriptor is switched.
    std::fflush(stderr);
    const int saved = dup(STDERR_FILENO);
    const int sink = open("/dev/null", O_WRONLY | O_CLOEXEC);
    // The stream is redirected only when a copy of it exists, since otherwise it could not be put
    // back.
    if (saved >= 0 && sink >= 0) {
        dup2(sink, STDERR_FILENO);
    }
    ALCdevice* device = alcOpenDevice(nullptr);
    if (saved >= 0) {
        // Anything buffered during the probe is flushed while the stream still points at the sink,
        // then the original is restored before any return.
        std::fflush(stderr);
        dup2(saved, STDERR_FILENO);
        close(saved);
    }
    if (sink >= 0) {
        close(sink);
    }
    if (device == nullptr) {
        return nullptr;
    }
    // The attribute list is key and value pairs ended by 0; this one asks for plain output without
    // HRTF.
    const ALCint attributes[] = {ALC_HRTF_SOFT, ALC_FALSE, 0};
    ALCcontext* context = alcCreateContext(device, attributes);
    if (context == nullptr) {
        alcCloseDevice(device);
        return nullptr;
    }
    return std::unique_ptr<OpenALBackend>(new OpenALBackend(device, context));
}

OpenALBackend::OpenALBackend(ALCdevice* device, ALCcontext* context)
    : device_(device), context_(context) {
    // The extension and limit queries below read the current context, so it has to be bound first.
    bind();
    if (alIsExtensionPresent("AL_SOFT_gain_clamp_ex")) {
        const ALfloat limit = alGetFloat(AL_GAIN_LIMIT_SOFT);
        // Without the extension, or with a limit of 1 or less, max_gain_ is 1 and voice_set_gain()
        // can only attenuate.
        max_gain_ = limit > 1.0f ? limit : 1.0;
    }
}

// Teardown runs from the inside out: sources let go of their buffers before those are deleted,
// since OpenAL refuses to delete a buffer still in use, and the context is released as current
// before it is destroyed and its device closed.
OpenALBackend::~OpenALBackend() {
    bind();
    for (Voice& voice : voices_) {
        if (voice.used) {
            alSourceStop(voice.source);
            alSourcei(voice.source, AL_BUFFER, 0);
            alDeleteSources(1, &voice.source);
            alDeleteBuffers(BUFFERS_PER_VOICE, voice.buffers.data());
        }
    }
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context_);
    alcCloseDevice(device_);
}

void OpenALBackend::bind() const {
    if (alcGetCurrentContext() != context_) {
        alcMakeContextCurrent(context_);
    }
}

// Ids are slot index plus one and 0 means no voice. Growing voices_ invalidates the returned
// pointer.
OpenALBackend::Voice* OpenALBackend::find(VoiceId v) {
    if (v == 0 || v > voices_.size() || !voices_[v - 1].used) {
        return nullptr;
    }
    return &voices_[v - 1];
}

VoiceId OpenALBackend::voice_create() {
    bind();
    // Clears any error left by an earlier call, so the checks below report only on this voice's
    // source and buffers.
    alGetError();
    ALuint source = 0;
    alGenSources(1, &source);
    if (alGetError() != AL_NO_ERROR) {
        return 0;
    }
    Voice voice;
    voice.used = true;
    voice.source = source;
    alGenBuffers(BUFFERS_PER_VOICE, voice.buffers.data());
    if (alGetError() != AL_NO_ERROR) {
        // A voice needs both its source and its buffers; if the buffers fail, the source is given
        // back and 0 tells the caller there is no voice.
        alDeleteSources(1, &source);
        return 0;
    }
    voice.free = voice.buffers;
    voice.free_count = BUFFERS_PER_VOICE;
    // Placed at the listener with no rolloff, the source is not panned or attenuated by distance.
    alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(source, AL_POSITION, 0.0f, 0.0f, 0.0f);
    alSourcef(source, AL_ROLLOFF_FACTOR, 0.0f);
    alSourcei(source, AL_DIRECT_CHANNELS_SOFT, AL_TRUE);
    // A source's maximum gain defaults to 1, which would cut off louder values set later.
    alSourcef(source, AL_MAX_GAIN, static_cast<ALfloat>(max_gain_));
    for (std::size_t i = 0; i < voices_.size(); ++i) {
        if (!voices_[i].used) {
            voices_[i] = voice;
            return static_cast<VoiceId>(i + 1);
        }
    }
    voices_.push_back(voice);
    return static_cast<VoiceId>(voices_.size());
}

void OpenALBackend::voice_release(VoiceId v) {
    Voice* voice = find(v);
    if (voice == nullptr) {
        return;
    }
    bind();
    // A source has to be stopped before its queue can be detached, and detached before the buffers
    // can be deleted.
    alSourceStop(voice->source);
    alSourcei(voice->source, AL_BUFFER, 0);
    alDeleteSources(1, &voice->source);
    alDeleteBuffers(BUFFERS_PER_VOICE, voice->buffers.data());
    *voice = Voice{};
}

bool OpenALBackend::voice_queue(VoiceId v, const std::int16_t* pcm, int frames, int channels,
                                int rate) {
    Voice* voice = find(v);
    if (voice == nullptr || voice->free_count == 0 || frames <= 0) {
        return false;
    }
    bind();
    // The free list works as a stack: free_count is both its size and the index just past its top.
    const ALuint buffer = voice->free[--voice->free_count];
    const ALenum format = channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
    // The size is in bytes, two per 16-bit sample: 1024 stereo frames make 1024 * 2 * 2 = 4096.
    // OpenAL copies the data, so pcm need not outlive the call.
    alBufferData(buffer, format, pcm, frames * channels * 2, rate);
    alSourceQueueBuffers(voice->source, 1, &buffer);
    return true;
}

int OpenALBackend::voice_unqueue_processed(VoiceId v) {
    Voice* voice = find(v);
    if (voice == nullptr) {
        return 0;
    }
    bind();
    ALint processed = 0;
    alGetSourcei(voice->source, AL_BUFFERS_PROCESSED, &processed);
    // The count cannot exceed the buffers handed out, which keeps the writes to done and free
    // within their arrays.
    processed = std::min<ALint>(processed, BUFFERS_PER_VOICE - voice->free_count);
    if (processed > 0) {
        std::array<ALuint, BUFFERS_PER_VOICE> done{};
        alSourceUnqueueBuffers(voice->source, processed, done.data());
        for (int i = 0; i < processed; ++i) {
            voice->free[voice->free_count++] = done[i];
        }
    }
    return processed;
}

std::int64_t OpenALBackend::voice_offset(VoiceId v) {
    Voice* voice = find(v);
    if (voice == nullptr) {
        return 0;
    }
    bind();
    ALint offset = 0;
    alGetSourcei(voice->source, AL_SAMPLE_OFFSET, &offset);
    // OpenAL counts from the start of the first buffer still queued, so the value falls when
    // played buffers are unqueued.
    return offset;
}

VoiceState OpenALBackend::voice_state(VoiceId v) {
    Voice* voice = find(v);
    if (voice == nullptr) {
        return VoiceState::Stopped;
    }
    bind();
    ALint state = AL_STOPPED;
    alGetSourcei(voice->source, AL_SOURCE_STATE, &state);
    if (state == AL_PLAYING) {
        return VoiceState::Playing;
    }
    // A source that has never played is in OpenAL's initial state, which also reads as Stopped.
    return state == AL_PAUSED ? VoiceState::Paused : VoiceState::Stopped;
}

void OpenALBackend::voice_play(VoiceId v) {
    if (Voice* voice = find(v)) {
        bind();
        // OpenAL resumes a paused source where it was and starts a stopped one at the head of its
        // queue.
        alSourcePlay(voice->source);
    }
}

void OpenALBackend::voice_pause(VoiceId v) {
    if (Voice* voice = find(v)) {
        bind();
        alSourcePause(voice->source);
    }
}

void OpenALBackend::voice_stop(VoiceId v) {
    if (Voice* voice = find(v)) {
        bind();
        alSourceStop(voice->source);
        // Detaching empties the whole queue at once, which OpenAL allows only on a stopped source.
        // Every buffer is then free again, so the list is rebuilt in full.
        alSourcei(voice->source, AL_BUFFER, 0);
        voice->free = voice->buffers;
        voice->free_count = BUFFERS_PER_VOICE;
    }
}

void OpenALBackend::voice_set_gain(VoiceId v, double gain) {
    if (Voice* voice = find(v)) {
        bind();
        alSourcef(voice->source, AL_GAIN, static_cast<ALfloat>(std::clamp(gain, 0.0, max_gain_)));
    }
}

void OpenALBackend::voice_set_pitch(VoiceId v, double pitch) {
    if (Voice* voice = find(v)) {
        bind();
        alSourcef(voice->source, AL_PITCH, static_cast<ALfloat>(pitch));
    }
}

}  // namespace engine
