/*
 * Defines the data that passes between callers, the engine and the code it calls back, with no
 * functions of its own. Control leaves the engine through function pointers that a caller stores
 * in a record: file and PCM callbacks in the sound record, processing and parameter callbacks in
 * the DSP description, driver and block callbacks in the output description. DSP and output
 * callbacks get a state struct as first argument, and plugindata there carries their own data from
 * call to call. The checked record sizes assume 8-byte pointers, so adding, widening or reordering
 * a field can break them.
 */
#pragma once
// The kit's plain types: handles, mode flags, enumerations, the records the engine fills in and
// the callback signatures. The sizes of the extended-info record (216 bytes) and the DSP
// description (136 bytes) are fixed: callers zero them and set their size field.
#include "Platform/FMOD/FMODResult.h"

#include <cstdint>

namespace FMOD
{
class System;
class Sound;
class Channel;
class ChannelGroup;
class DSP;
class DSPConnection;
class Reverb;
class OutputRecorder;
} // namespace FMOD

// The handle types that callbacks receive; each is the matching class's pointer.
struct FMOD_SYSTEM;
struct FMOD_SOUND;
struct FMOD_CHANNEL;
struct FMOD_DSP;

// Apart from the default and the loop mask, a flag is one bit, so a mode is built with | and
// tested with &. Memory, raw and software together are 0x800 | 0x1000 | 0x40 = 0x1840.
// FMOD_DEFAULT has no bits, so a test for it with & can't succeed.
typedef unsigned int FMOD_MODE;
constexpr FMOD_MODE FMOD_DEFAULT = 0x0;
constexpr FMOD_MODE FMOD_LOOP_OFF = 0x1;
constexpr FMOD_MODE FMOD_LOOP_NORMAL = 0x2;
constexpr FMOD_MODE FMOD_LOOP_BIDI = 0x4;
constexpr FMOD_MODE FMOD_2D = 0x8;
constexpr FMOD_MODE FMOD_3D = 0x10;
constexpr FMOD_MODE FMOD_HARDWARE = 0x20;
constexpr FMOD_MODE FMOD_SOFTWARE = 0x40;
constexpr FMOD_MODE FMOD_CREATESTREAM = 0x80;
constexpr FMOD_MODE FMOD_CREATESAMPLE = 0x100;
constexpr FMOD_MODE FMOD_CREATECOMPRESSEDSAMPLE = 0x200;
constexpr FMOD_MODE FMOD_OPENUSER = 0x400;
constexpr FMOD_MODE FMOD_OPENMEMORY = 0x800;
constexpr FMOD_MODE FMOD_OPENRAW = 0x1000;
constexpr FMOD_MODE FMOD_OPENONLY = 0x2000;
constexpr FMOD_MODE FMOD_ACCURATETIME = 0x4000;
constexpr FMOD_MODE FMOD_MPEGSEARCH = 0x8000;
constexpr FMOD_MODE FMOD_NONBLOCKING = 0x10000;
constexpr FMOD_MODE FMOD_UNIQUE = 0x20000;
constexpr FMOD_MODE FMOD_3D_HEADRELATIVE = 0x40000;
constexpr FMOD_MODE FMOD_3D_WORLDRELATIVE = 0x80000;
constexpr FMOD_MODE FMOD_3D_LOGROLLOFF = 0x100000;
constexpr FMOD_MODE FMOD_3D_LINEARROLLOFF = 0x200000;
constexpr FMOD_MODE FMOD_IGNORETAGS = 0x2000000;
constexpr FMOD_MODE FMOD_3D_CUSTOMROLLOFF = 0x4000000;
constexpr FMOD_MODE FMOD_OPENMEMORY_POINT = 0x10000000;
// Isolates the loop choice: 0x1842 & 0x7 = 0x2, normal looping. To change the loop, clear these
// three bits before setting one, or two choices end up set.
constexpr FMOD_MODE FMOD_LOOP_MASK = FMOD_LOOP_OFF | FMOD_LOOP_NORMAL | FMOD_LOOP_BIDI;

// The numbers have gaps (1, 3 to 6, 9 and others have no name here), so they can't serve as
// indexes into a packed table.
enum FMOD_SOUND_TYPE : int
{
    FMOD_SOUND_TYPE_UNKNOWN = 0,
    FMOD_SOUND_TYPE_AIFF = 2,
    FMOD_SOUND_TYPE_FLAC = 7,
    FMOD_SOUND_TYPE_SAMPLEBANK = 8,
    FMOD_SOUND_TYPE_IT = 10,
    FMOD_SOUND_TYPE_MOD = 12,
    FMOD_SOUND_TYPE_MPEG = 13,
    FMOD_SOUND_TYPE_OGGVORBIS = 14,
    FMOD_SOUND_TYPE_RAW = 16,
    FMOD_SOUND_TYPE_S3M = 17,
    FMOD_SOUND_TYPE_USER = 19,
    FMOD_SOUND_TYPE_WAV = 20,
    FMOD_SOUND_TYPE_XM = 21,
};

// Values 1 to 4 equal the bytes per sample, but PCMFLOAT is 5 and takes 4 bytes. A stereo float
// frame is therefore 8 bytes, not 10; derive sizes by a case for each format and not from the
// number.
enum FMOD_SOUND_FORMAT : int
{
    FMOD_SOUND_FORMAT_NONE = 0,
    FMOD_SOUND_FORMAT_PCM8 = 1,
    FMOD_SOUND_FORMAT_PCM16 = 2,
    FMOD_SOUND_FORMAT_PCM24 = 3,
    FMOD_SOUND_FORMAT_PCM32 = 4,
    FMOD_SOUND_FORMAT_PCMFLOAT = 5,
};

enum FMOD_OUTPUTTYPE : int
{
    FMOD_OUTPUTTYPE_AUTODETECT = 0,
    FMOD_OUTPUTTYPE_UNKNOWN = 1,
    FMOD_OUTPUTTYPE_NOSOUND = 2,
    FMOD_OUTPUTTYPE_WAVWRITER = 3,
    FMOD_OUTPUTTYPE_NULL = 4,
    FMOD_OUTPUTTYPE_MAX = 5,
};

// A value isn't a channel count: QUAD is 3 but has four channels, and 5POINT1 is 5 but has six.
enum FMOD_SPEAKERMODE : int
{
    FMOD_SPEAKERMODE_RAW = 0,
    FMOD_SPEAKERMODE_MONO = 1,
    FMOD_SPEAKERMODE_STEREO = 2,
    FMOD_SPEAKERMODE_QUAD = 3,
    FMOD_SPEAKERMODE_SURROUND = 4,
    FMOD_SPEAKERMODE_5POINT1 = 5,
    FMOD_SPEAKERMODE_7POINT1 = 6,
    FMOD_SPEAKERMODE_MATRIX = 7,
    FMOD_SPEAKERMODE_MAX = 8,
};

enum FMOD_DSP_RESAMPLER : int
{
    FMOD_DSP_RESAMPLER_NOINTERP = 0,
    FMOD_DSP_RESAMPLER_LINEAR = 1,
};

enum FMOD_OPENSTATE : int
{
    FMOD_OPENSTATE_READY = 0,
    FMOD_OPENSTATE_LOADING = 1,
    FMOD_OPENSTATE_ERROR = 2,
};

enum FMOD_DELAYTYPE : int
{
    FMOD_DELAYTYPE_END_MS = 0,
    FMOD_DELAYTYPE_DSPCLOCK_START = 1,
    FMOD_DELAYTYPE_DSPCLOCK_END = 2,
    FMOD_DELAYTYPE_DSPCLOCK_PAUSE = 3,
};

// Units are single bits and name what a position counts. In 16-bit stereo at 48000 Hz, one second
// is 1000 MS, 48000 PCM (frames) or 192000 PCMBYTES.
typedef unsigned int FMOD_TIMEUNIT;
constexpr FMOD_TIMEUNIT FMOD_TIMEUNIT_MS = 0x1;
constexpr FMOD_TIMEUNIT FMOD_TIMEUNIT_PCM = 0x2;
constexpr FMOD_TIMEUNIT FMOD_TIMEUNIT_PCMBYTES = 0x4;
constexpr FMOD_TIMEUNIT FMOD_TIMEUNIT_RAWBYTES = 0x8;

enum FMOD_CHANNELINDEX : int
{
    // Passed to playSound in place of a channel number to let the engine pick the channel, which
    // comes back through the out pointer.
    FMOD_CHANNEL_FREE = -1,
};

enum FMOD_CHANNEL_CALLBACKTYPE : int
{
    FMOD_CHANNEL_CALLBACKTYPE_END = 0,
    FMOD_CHANNEL_CALLBACKTYPE_VIRTUALVOICE = 1,
};

enum FMOD_SYSTEM_CALLBACKTYPE : int
{
    FMOD_SYSTEM_CALLBACKTYPE_DEVICELISTCHANGED = 0,
    FMOD_SYSTEM_CALLBACKTYPE_BADDSPCONNECTION = 7,
};

// These are aliases of unsigned int, not types of their own, so the compiler accepts one flag set
// where another is meant.
typedef unsigned int FMOD_INITFLAGS;
typedef unsigned int FMOD_CAPS;
typedef unsigned int FMOD_DEBUGLEVEL;

// Memory types the kit allocates under (the low 16 bits).
typedef unsigned int FMOD_MEMORY_TYPE;
constexpr FMOD_MEMORY_TYPE FMOD_MEMORY_STREAM_FILE = 0x1;
constexpr FMOD_MEMORY_TYPE FMOD_MEMORY_STREAM_DECODE = 0x2;
constexpr FMOD_MEMORY_TYPE FMOD_MEMORY_SAMPLEDATA = 0x4;
constexpr FMOD_MEMORY_TYPE FMOD_MEMORY_DSP_OUTPUTBUFFER = 0x8;
constexpr FMOD_MEMORY_TYPE FMOD_MEMORY_NORMAL = 0x10;
constexpr FMOD_MEMORY_TYPE FMOD_MEMORY_ALL = 0xffffffffu;

struct FMOD_VECTOR
{
    float x;
    float y;
    float z;
};

struct FMOD_GUID
{
    unsigned int data1;
    unsigned short data2;
    unsigned short data3;
    unsigned char data4[8];
};
// 4 + 2 + 2 + 8 bytes leave no padding, so two ids can be compared byte by byte.
static_assert(sizeof(FMOD_GUID) == 16);

struct FMOD_REVERB_CHANNELPROPERTIES
{
    int direct;
    int room;
    unsigned int flags;
    FMOD::DSP* connectionPoint;
};

// A set that replaces the allocator must work on one heap: a block from this callback may reach
// either of the other two.
typedef void* (*FMOD_MEMORY_ALLOCCALLBACK)(unsigned int size, FMOD_MEMORY_TYPE type, const char* sourceStr);
typedef void* (*FMOD_MEMORY_REALLOCCALLBACK)(void* ptr, unsigned int size, FMOD_MEMORY_TYPE type,
                                             const char* sourceStr);
typedef void (*FMOD_MEMORY_FREECALLBACK)(void* ptr, FMOD_MEMORY_TYPE type, const char* sourceStr);

typedef FMOD_RESULT (*FMOD_FILE_OPENCALLBACK)(const char* name, int unicode, unsigned int* filesize, void** handle,
                                              void** userdata);
typedef FMOD_RESULT (*FMOD_FILE_CLOSECALLBACK)(void* handle, void* userdata);
typedef FMOD_RESULT (*FMOD_FILE_READCALLBACK)(void* handle, void* buffer, unsigned int sizebytes,
                                              unsigned int* bytesread, void* userdata);
typedef FMOD_RESULT (*FMOD_FILE_SEEKCALLBACK)(void* handle, unsigned int pos, void* userdata);

// datalen counts bytes: a request for 256 frames of 16-bit stereo is 1024. UserDecoder takes
// FMOD_ERR_FILE_EOF as the end of the data and other failures as errors.
typedef FMOD_RESULT (*FMOD_SOUND_PCMREADCALLBACK)(FMOD_SOUND* sound, void* data, unsigned int datalen);
// position is in the unit postype names; UserDecoder passes subsound 0 and a frame number in
// FMOD_TIMEUNIT_PCM.
typedef FMOD_RESULT (*FMOD_SOUND_PCMSETPOSCALLBACK)(FMOD_SOUND* sound, int subsound, unsigned int position,
                                                    FMOD_TIMEUNIT postype);
typedef FMOD_RESULT (*FMOD_SOUND_NONBLOCKCALLBACK)(FMOD_SOUND* sound, FMOD_RESULT result);
typedef FMOD_RESULT (*FMOD_CHANNEL_CALLBACK)(FMOD_CHANNEL* channel, FMOD_CHANNEL_CALLBACKTYPE type, void* commanddata1,
                                             void* commanddata2);
typedef FMOD_RESULT (*FMOD_SYSTEM_CALLBACK)(FMOD_SYSTEM* system, FMOD_SYSTEM_CALLBACKTYPE type, void* commanddata1,
                                            void* commanddata2);
// Answers the gain of a channel at a distance from the listener.
typedef float (*FMOD_3D_ROLLOFFCALLBACK)(FMOD_CHANNEL* channel, float distance);

// Extended information for sound creation. Zero it, set cbsize to its size, fill what applies.
struct FMOD_CREATESOUNDEXINFO
{
    int cbsize;
    unsigned int length;      // bytes of the data (memory, raw, user: the PCM bytes)
    unsigned int fileoffset;  // where the data starts in the file
    int numchannels;          // raw and user sounds
    int defaultfrequency;     // raw and user sounds
    FMOD_SOUND_FORMAT format; // raw and user sounds
    unsigned int decodebuffersize;
    int initialsubsound;
    int numsubsounds;
    // Makes ten 4-byte fields, so the pointers start at byte 40 with no hidden padding.
    int reserved0;
    FMOD_SOUND_PCMREADCALLBACK pcmreadcallback;
    FMOD_SOUND_PCMSETPOSCALLBACK pcmsetposcallback;
    FMOD_SOUND_NONBLOCKCALLBACK nonblockcallback;
    void* userdata;
    FMOD_SOUND_TYPE suggestedsoundtype;
    int reserved1;
    FMOD_FILE_OPENCALLBACK useropen;
    FMOD_FILE_CLOSECALLBACK userclose;
    FMOD_FILE_READCALLBACK userread;
    FMOD_FILE_SEEKCALLBACK userseek;
    unsigned int initialseekposition;
    FMOD_TIMEUNIT initialseekpostype;
    // The fields above take 120 bytes and this fills the record up to 216; a new field takes its
    // bytes from here.
    unsigned char reserved[96];
};
static_assert(sizeof(FMOD_CREATESOUNDEXINFO) == 216);

struct FMOD_DSP_STATE;
typedef FMOD_RESULT (*FMOD_DSP_CREATECALLBACK)(FMOD_DSP_STATE* dspState);
typedef FMOD_RESULT (*FMOD_DSP_RELEASECALLBACK)(FMOD_DSP_STATE* dspState);
typedef FMOD_RESULT (*FMOD_DSP_RESETCALLBACK)(FMOD_DSP_STATE* dspState);
// Called on the mixer thread once per block: length frames of inchannels in, outchannels out.
typedef FMOD_RESULT (*FMOD_DSP_READCALLBACK)(FMOD_DSP_STATE* dspState, float* inbuffer, float* outbuffer,
                                             unsigned int length, int inchannels, int outchannels);
typedef FMOD_RESULT (*FMOD_DSP_SETPOSITIONCALLBACK)(FMOD_DSP_STATE* dspState, unsigned int position);
typedef FMOD_RESULT (*FMOD_DSP_SETPARAMCALLBACK)(FMOD_DSP_STATE* dspState, int index, float value);
typedef FMOD_RESULT (*FMOD_DSP_GETPARAMCALLBACK)(FMOD_DSP_STATE* dspState, int index, float* value, char* valuestr);

struct FMOD_DSP_PARAMETERDESC
{
    float min;
    float max;
    float defaultval;
    char name[16];
    char label[16];          // the unit ("Hz", "dB")
    const char* description; // null or a text the description's owner keeps
};

// A custom DSP: its name, callbacks and parameters. 0 channels follows the mix.
struct FMOD_DSP_DESCRIPTION
{
    char name[32];
    unsigned int version;
    int channels;
    FMOD_DSP_CREATECALLBACK create;
    FMOD_DSP_RELEASECALLBACK release;
    FMOD_DSP_RESETCALLBACK reset;
    FMOD_DSP_READCALLBACK read;
    FMOD_DSP_SETPOSITIONCALLBACK setposition;
    // The length of the array at paramdesc, which the pointer alone can't tell; the index in the
    // parameter callbacks counts from 0 up to one less.
    int numparameters;
    int reserved1;
    FMOD_DSP_PARAMETERDESC* paramdesc;
    FMOD_DSP_SETPARAMCALLBACK setparameter;
    FMOD_DSP_GETPARAMCALLBACK getparameter;
    void* userdata;
    unsigned char reserved[16];
};
static_assert(sizeof(FMOD_DSP_DESCRIPTION) == 136);

struct FMOD_DSP_STATE
{
    FMOD_DSP* instance;
    void* plugindata;
};

enum FMOD_DSP_TYPE : int
{
    FMOD_DSP_TYPE_MIXER = 1,
    FMOD_DSP_TYPE_SFXREVERB = 24, // "SFX Reverb" (FMODReverb.h)
};

// An output plugin: it reports its drivers and receives every mixed block (32-bit float,
// interleaved) on the mixer thread.
struct FMOD_OUTPUT_STATE;
typedef FMOD_RESULT (*FMOD_OUTPUT_GETNUMDRIVERSCALLBACK)(FMOD_OUTPUT_STATE* state, int* numdrivers);
typedef FMOD_RESULT (*FMOD_OUTPUT_GETDRIVERNAMECALLBACK)(FMOD_OUTPUT_STATE* state, int id, char* name, int namelen);
typedef FMOD_RESULT (*FMOD_OUTPUT_INITCALLBACK)(FMOD_OUTPUT_STATE* state, int selecteddriver, int rate,
                                                int outputchannels, FMOD_SOUND_FORMAT* outputformat,
                                                void* extradriverdata);
typedef FMOD_RESULT (*FMOD_OUTPUT_CLOSECALLBACK)(FMOD_OUTPUT_STATE* state);
// buffer holds frames * channels floats, so 256 stereo frames are 512 floats or 2048 bytes.
typedef FMOD_RESULT (*FMOD_OUTPUT_WRITECALLBACK)(FMOD_OUTPUT_STATE* state, const float* buffer, unsigned int frames,
                                                 int channels);

// Not every callback needs filling in: the recorder in the kit's tests sets only name, version and
// write, and the fixture asserts that it registers.
struct FMOD_OUTPUT_DESCRIPTION
{
    const char* name;
    unsigned int version;
    FMOD_OUTPUT_GETNUMDRIVERSCALLBACK getnumdrivers;
    FMOD_OUTPUT_GETDRIVERNAMECALLBACK getdrivername;
    FMOD_OUTPUT_INITCALLBACK init;
    FMOD_OUTPUT_CLOSECALLBACK close;
    FMOD_OUTPUT_WRITECALLBACK write;
};

struct FMOD_OUTPUT_STATE
{
    void* plugindata;
    void* recorderdata;
};
