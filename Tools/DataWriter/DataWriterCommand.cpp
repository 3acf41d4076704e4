/*
 * Turns a command line into one job: write a data bundle from a description, dump a serialized
 * file, write a sample project or a demo session, or print the usage. RunDataWriterCommand reads
 * the arguments into local variables first and only then picks the job, so an argument error is
 * reported before any job starts. A job hands back an error string, which Fail prints on err and
 * turns into exit status 1, while reports go to out.
 */
#include "Tools/DataWriter/DataWriterCommand.h"

#include "Tools/DataWriter/DataBundleWriter.h"
#include "Tools/DataWriter/DataFileDump.h"
#include "Tools/DataWriter/DataFolderBuilder.h"
#include "Tools/DataWriter/DemoSession.h"
#include "Tools/DataWriter/DescriptionDocument.h"
#include "Tools/DataWriter/SampleScene.h"
#include "Tools/DataWriter/SampleUI.h"

#include <string>
#include <vector>

namespace
{
// Argument errors carry this text on err; errors from the work itself do not. HelpNamesTheModes
// looks for parts of it word for word.
constexpr const char* kUsage =
    "usage: vorun-datawriter DESCRIPTION.json OUT_DIR [--archive]\n"
    "       vorun-datawriter --dump FILE\n"
    "       vorun-datawriter --sample-scene DIR [--splash | --halos | --shadows | --deferred | --prepass |\n"
    "                                            --deferred-hdr | --prepass-hdr]\n"
    "       vorun-datawriter --sample-ui DIR\n"
    "       vorun-datawriter --demo-session DIR\n"
    "       vorun-datawriter --help\n"
    "\n"
    "Writes the data bundle OUT_DIR from a project description: OUT_DIR/Data holds\n"
    "globalgamemanagers, globalgamemanagers.assets, level<N> and sharedassets<N>.assets for\n"
    "each scene, the built-in resource file \"vorun default resources\" (the described objects\n"
    "and the engine's built-in resources) and boot.config. Payload files named by the\n"
    "description are read relative to its folder.\n"
    "\n"
    "  --archive    pack the serialized files into Data/data.vorun3d\n"
    "  --dump FILE  print the objects of a serialized file as JSON in the description's form; byte\n"
    "               arrays, and texts that are not UTF-8, as {\"base64\": ...} (RFC 4648 base64); a\n"
    "               file the player cannot read gets the player's message saying what is wrong\n"
    "  --sample-scene DIR\n"
    "               write the sample scene's description (DIR/project.json) and its texture\n"
    "  --splash     with --sample-scene: the splash screen on, with its logo images\n"
    "  --halos      with --sample-scene: two lamps that draw halos, and the halo shader\n"
    "  --shadows    with --sample-scene: shadowed sun (four cascades), point and spot lights\n"
    "  --deferred   with --sample-scene: the shadowed scene on the deferred shading path\n"
    "  --prepass    with --sample-scene: the shadowed scene on the light pre-pass path\n"
    "  --deferred-hdr, --prepass-hdr\n"
    "               the same with the camera in high dynamic range\n"
    "  --sample-ui DIR\n"
    "               write the UI sample's description (DIR/project.json): a button, a text and a\n"
    "               slider on an overlay canvas, driven by touches\n"
    "  --demo-session DIR\n"
    "               write the demo's AR session (DIR/session.json) and its camera image, for the\n"
    "               player's -ar-session\n"
    "  --help       print this text\n"
    "\n"
    "Exit status 0 on success, 1 on any error (nothing is written then).\n";

// Adds the final newline itself and returns the exit status, so a caller can report and leave in
// one statement.
int Fail(FILE* err, const std::string& message)
{
    std::fprintf(err, "vorun-datawriter: %s\n", message.c_str());
    return 1;
}

// The sample scene's variant options, what the report line says of each.
struct SampleVariantOption
{
    const char* flag;
    SampleSceneVariant variant;
    // Starts with a space because the report puts it straight after "the sample scene", as in "the
    // sample scene with halos".
    const char* says;
};

// The parser, the error texts and the report line all work from this table.
// SampleSceneVariant::Forward has no row, as it is what --sample-scene writes when no variant is
// given.
constexpr SampleVariantOption kSampleVariantOptions[] = {
    {"--splash", SampleSceneVariant::Splash, " with the splash screen"},
    {"--halos", SampleSceneVariant::Halos, " with halos"},
    {"--shadows", SampleSceneVariant::Shadowed, " with shadows"},
    {"--deferred", SampleSceneVariant::Deferred, " on the deferred shading path"},
    {"--prepass", SampleSceneVariant::LightPrePass, " on the light pre-pass path"},
    {"--deferred-hdr", SampleSceneVariant::DeferredHDR, " on the deferred shading path in high dynamic range"},
    {"--prepass-hdr", SampleSceneVariant::LightPrePassHDR, " on the light pre-pass path in high dynamic range"},
};

// Returns null for an argument that is not a variant option. The pointer leads into the static
// table, so the parser can keep it.
const SampleVariantOption* FindSampleVariantOption(const std::string& flag)
{
    for (const SampleVariantOption& option : kSampleVariantOptions)
        if (flag == option.flag)
            return &option;
    return nullptr;
}

// Gives the part before the last slash: "a/b.json" gives "a", and "b.json" gives an empty string.
// For "/b.json" the slash is at 0, so one character is kept and the result is the root "/".
std::string FolderOf(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash == 0 ? 1 : slash);
}

// Formats the whole dump before printing, so a file that cannot be dumped puts text on err only.
int Dump(const std::string& path, FILE* out, FILE* err)
{
    rapidjson::Document dump;
    std::string error;
    if (!DumpSerializedFile(path, dump, error))
        return Fail(err, error);
    const std::string text = FormatJson(dump);
    std::fwrite(text.data(), 1, text.size(), out);
    return 0;
}

// Runs load, name expansion, build and write in that order and stops at the first failure. The
// output folder is passed only to the last step, so a faulty description is reported before
// WriteDataBundle is called.
int Write(const std::string& descriptionPath, const std::string& bundle, bool archive, FILE* out, FILE* err)
{
    DescriptionDocument description;
    std::string error;
    if (!description.Load(descriptionPath, error))
        return Fail(err, error);
    // Works on the loaded document in place and with its own allocator, and has to come before
    // BuildDataFolder, which reads the same root. Its messages lack the file name, hence the
    // prefix; those of Load already carry it.
    if (!ExpandSampleNames(description.Root(), description.Root().GetAllocator(), error))
        return Fail(err, descriptionPath + ": " + error);
    DataConverterRegistry converters;
    DataFolderOptions options;
    // options holds only a pointer, so converters must stay alive until BuildDataFolder has
    // returned.
    options.converters = &converters;
    options.loadFile = FolderPayloadLoader(FolderOf(descriptionPath));
    std::vector<DataFolderFile> files;
    if (!BuildDataFolder(description.Root(), options, files, error))
        return Fail(err, descriptionPath + ": " + error);
    std::vector<WrittenDataFile> written;
    if (!WriteDataBundle(bundle, files, archive, written, error))
        return Fail(err, error);
    for (const WrittenDataFile& file : written)
    {
        // A negative count marks a file for which no number of objects is reported; boot.config,
        // for one, gets only its size.
        if (file.objectCount >= 0)
            std::fprintf(out, "%s/%s: %lld objects, %zu bytes\n", bundle.c_str(), file.path.c_str(),
                         static_cast<long long>(file.objectCount), file.size);
        else
            std::fprintf(out, "%s/%s: %zu bytes\n", bundle.c_str(), file.path.c_str(), file.size);
    }
    return 0;
}
} // namespace

// Modes are tested in a fixed order: demo session, UI sample, sample scene, dump, then the plain
// write. Each rejects only the options of modes tested after it, since the earlier ones have
// already returned; a new mode must be added to the checks of the modes above it.
int RunDataWriterCommand(int argc, const char* const* argv, FILE* out, FILE* err)
{
    std::vector<std::string> positional;
    bool archive = false;
    std::string dumpPath;
    bool dump = false;
    std::string sampleFolder;
    bool sample = false;
    std::string sampleUIFolder;
    bool sampleUI = false;
    // Has no flag beside it: a non-empty value selects the mode, which is why the parser refuses
    // an empty DIR for --demo-session.
    std::string sessionFolder;
    const SampleVariantOption* variantOption = nullptr;
    // A single "-" and an empty argument fall through to the positional ones; anything longer that
    // starts with a dash and is not known is an error.
    for (int i = 1; i < argc; ++i)
    {
        const std::string argument = argv[i] != nullptr ? argv[i] : "";
        // Takes effect when reached, so an error in an earlier argument wins. Right after an
        // option that takes a value it is that value: in "--dump --help" the file is named --help.
        if (argument == "--help" || argument == "-h")
        {
            std::fputs(kUsage, out);
            return 0;
        }
        if (argument == "--archive")
            archive = true;
        else if (const SampleVariantOption* option = FindSampleVariantOption(argument))
        {
            if (variantOption != nullptr)
                return Fail(err, "give one variant of the sample scene, not " + std::string(variantOption->flag) +
                                     " and " + argument + "\n" + kUsage);
            variantOption = option;
        }
        else if (argument == "--dump")
        {
            if (dump || i + 1 >= argc)
                return Fail(err, "--dump takes one FILE\n" + std::string(kUsage));
            dump = true;
            // The increment in the condition moves to the value, and argv[i] then reads that same
            // entry; the loop's own increment steps past it.
            dumpPath = argv[++i] != nullptr ? argv[i] : "";
        }
        else if (argument == "--sample-scene")
        {
            if (sample || i + 1 >= argc)
                return Fail(err, "--sample-scene takes one DIR\n" + std::string(kUsage));
            sample = true;
            sampleFolder = argv[++i] != nullptr ? argv[i] : "";
        }
        else if (argument == "--demo-session")
        {
            if (!sessionFolder.empty() || i + 1 >= argc || argv[i + 1] == nullptr || *argv[i + 1] == '\0')
                return Fail(err, "--demo-session takes one DIR\n" + std::string(kUsage));
            sessionFolder = argv[++i];
        }
        else if (argument == "--sample-ui")
        {
            if (sampleUI || i + 1 >= argc)
                return Fail(err, "--sample-ui takes one DIR\n" + std::string(kUsage));
            sampleUI = true;
            sampleUIFolder = argv[++i] != nullptr ? argv[i] : "";
        }
        else if (argument.size() > 1 && argument[0] == '-')
            return Fail(err, "unknown option " + argument + "\n" + kUsage);
        else
            positional.push_back(argument);
    }
    if (!sessionFolder.empty())
    {
        std::string error;
        if (sample || sampleUI || dump || !positional.empty() || archive || variantOption != nullptr)
            return Fail(err, "--demo-session takes no other arguments\n" + std::string(kUsage));
        if (!WriteDemoSession(sessionFolder, error))
            return Fail(err, error);
        std::fprintf(out, "%s/%s: the demo's AR session\n", sessionFolder.c_str(), kDemoSessionFile);
        return 0;
    }
    if (sampleUI)
    {
        std::string error;
        if (sample || dump || !positional.empty() || archive || variantOption != nullptr)
            return Fail(err, "--sample-ui takes no other arguments\n" + std::string(kUsage));
        if (!WriteSampleUIProject(sampleUIFolder, error))
            return Fail(err, error);
        std::fprintf(out, "%s/project.json: the UI sample\n", sampleUIFolder.c_str());
        return 0;
    }
    if (sample)
    {
        std::string error;
        if (dump || !positional.empty() || archive)
            return Fail(err, "--sample-scene takes no other arguments\n" + std::string(kUsage));
        if (!WriteSampleSceneProject(sampleFolder, error,
                                     variantOption != nullptr ? variantOption->variant : SampleSceneVariant::Forward))
            return Fail(err, error);
        std::fprintf(out, "%s/project.json: the sample scene%s\n", sampleFolder.c_str(),
                     variantOption != nullptr ? variantOption->says : "");
        return 0;
    }
    // Without this check the option would be dropped silently when a dump or a bundle is asked
    // for.
    if (variantOption != nullptr)
        return Fail(err, std::string(variantOption->flag) + " goes with --sample-scene\n" + kUsage);
    if (dump)
    {
        if (!positional.empty() || archive)
            return Fail(err, "--dump takes no other arguments\n" + std::string(kUsage));
        return Dump(dumpPath, out, err);
    }
    if (positional.size() != 2)
    {
        std::string message = "expected DESCRIPTION.json and OUT_DIR\n";
        message += kUsage;
        return Fail(err, message);
    }
    return Write(positional[0], positional[1], archive, out, err);
}
