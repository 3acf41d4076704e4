// A class's binary read compiled once from its command list. A read then walks flat steps at
// offsets from the instance instead of the interpreter's frames and cursors; each step does what
// its command's handler does, so a compiled read and an interpreted one leave the same fields.
#include "Runtime/Mono/ManagedBinaryReadPrimitives.h"
#include "Runtime/Mono/ManagedTransferHandlers.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Serialize/Transfer/BinaryStreamRead.h"
#include "Runtime/Utilities/CopyShortBytes.h"

#include <cstring>

namespace
{
// Where the commands of a range act: the instance itself, or a struct inside it whose value
// starts at valueOffset.
struct CompileTarget
{
    bool isObject;
    int32_t valueOffset;
    ScriptingClassPtr klass;

    int32_t FieldOffset(int32_t offset) const { return isObject ? offset : offset + valueOffset - 16; }
};

int32_t CommandSpan(const ManagedTransferCommand& command) { return 1 + command.nestedCount; }

// Steps (from `first`) of fixed-size values back to back in the stream and the instance: every one
// but the last is at least 4 bytes long (no alignment between them) and starts where the one
// before ends. Runs of two or more get a run step before them.
void AddFixedRuns(ManagedReadStepArray& steps)
{
    ManagedReadStepArray compiled(steps.get_memory_label());
    for (size_t index = 0; index < steps.size();)
    {
        size_t end = index + 1;
        if (steps[index].kind == kManagedReadFixed)
            while (end < steps.size() && steps[end].kind == kManagedReadFixed && steps[end - 1].size >= 4 &&
                   steps[end].offset == steps[end - 1].offset + static_cast<int32_t>(steps[end - 1].size))
                ++end;
        if (end - index > 1)
        {
            ManagedReadStep run = {};
            run.kind = kManagedReadFixedRun;
            run.offset = steps[index].offset;
            run.size = static_cast<uint32_t>(steps[end - 1].offset - steps[index].offset) + steps[end - 1].size;
            run.alignAfter = steps[end - 1].size < 4 ? 1 : 0;
            run.boolean = steps[end - 1].boolean;
            run.commandCount = static_cast<int32_t>(end - index);
            compiled.push_back(run);
        }
        for (; index < end; ++index)
            compiled.push_back(steps[index]);
    }
    steps.swap(compiled);
}

void CompileRange(const ManagedTransferCommand* first, const ManagedTransferCommand* end, const CompileTarget& target,
                  ManagedReadStepArray& steps)
{
    for (const ManagedTransferCommand* at = first; at != end; at += CommandSpan(*at))
    {
        const ManagedReadShape shape = DescribeManagedBinaryRead(*at);
        if (shape.kind == kManagedReadValueStruct)
        {
            const CompileTarget nested = {false, target.FieldOffset(at->offset), at->klass};
            CompileRange(at + 1, at + CommandSpan(*at), nested, steps);
            continue;
        }
        ManagedReadStep step = {};
        step.kind = shape.kind;
        step.size = shape.size;
        step.offset = target.FieldOffset(at->offset);
        step.boolean = shape.boolean ? 1 : 0;
        if (shape.kind == kManagedReadFixedArray)
            step.klass = at->elementClass;
        if (shape.kind == kManagedReadReference)
            step.klass = at->klass;
        if (shape.kind == kManagedReadCommands)
        {
            // Neighbouring commands on the same target run as one range.
            if (!steps.empty() && steps.back().kind == kManagedReadCommands &&
                steps.back().commands + steps.back().commandCount == at &&
                (steps.back().targetIsObject != 0) == target.isObject && steps.back().offset == target.valueOffset)
            {
                steps.back().commandCount += CommandSpan(*at);
                continue;
            }
            step.targetIsObject = target.isObject ? 1 : 0;
            step.offset = target.valueOffset;
            step.klass = target.klass;
            step.commands = at;
            step.commandCount = CommandSpan(*at);
        }
        steps.push_back(step);
    }
}

void ReadFixedArray(const ManagedReadStep& step, BinaryStreamRead& transfer, uint8_t* slot)
{
    ScriptingArrayPtr array;
    std::memcpy(&array, slot, sizeof(array));
    ManagedArrayValue value = {array, array != nullptr ? static_cast<int32_t>(ScriptingArrayGetLength(array)) : -1};
    const int32_t count = ReadManagedCount<false>(transfer, step.size);
    if (value.count != count)
        ResizeManagedArray(value, step.klass, count);
    BlockCachedReader& reader = transfer.GetCachedReader();
    uint8_t* elements = static_cast<uint8_t*>(ScriptingArrayElementPtr(value.array, 0, step.size));
    reader.ReadBytes(elements, step.size * static_cast<size_t>(count));
    reader.Align4();
    if (step.boolean != 0 && count > 0)
        NormaliseManagedBooleans(elements, static_cast<size_t>(count));
    std::memcpy(slot, &value.array, sizeof(value.array));
}

void ReadReference(const ManagedReadStep& step, BinaryStreamRead& transfer, uint8_t* slot)
{
    InstanceID id = kInstanceIDNone;
    transfer.TransferObjectReference(nullptr, nullptr, id);
    ScriptingObjectPtr object = ResolveManagedObjectReference(id, transfer.GetOptions(), step.klass);
    std::memcpy(slot, &object, sizeof(object));
}

void RunCommands(const ManagedReadStep& step, BinaryStreamRead& transfer, ScriptingObjectPtr instance,
                 ScriptingClassPtr klass)
{
    const ManagedTransferTarget target = step.targetIsObject != 0
                                             ? ManagedTransferTarget{1, instance, klass, -1}
                                             : ManagedTransferTarget{0, instance, step.klass, step.offset};
    ManagedCommandCursor cursor = {step.commands, step.commands, step.commands + step.commandCount, step.commandCount,
                                   step.commandCount};
    RunManagedTransferCommands(cursor, &transfer, target);
}
} // namespace

void CompileManagedBinaryRead(const ManagedCommandArray& commands, ManagedReadStepArray& steps)
{
    steps.clear();
    CompileRange(commands.begin(), commands.end(), {true, -1, nullptr}, steps);
    AddFixedRuns(steps);
}

void RunManagedReadSteps(const ManagedReadStepArray& steps, BinaryStreamRead& transfer, ScriptingObjectPtr instance,
                         ScriptingClassPtr klass)
{
    uint8_t* base = reinterpret_cast<uint8_t*>(instance);
    BlockCachedReader& reader = transfer.GetCachedReader();
    for (const ManagedReadStep* at = steps.begin(); at != steps.end(); ++at)
    {
        const ManagedReadStep& step = *at;
        switch (step.kind)
        {
        case kManagedReadFixedRun:
            // The same bytes as its steps, which read what a short stream holds one by one.
            if (const uint8_t* bytes = reader.TakeBytesInBlock(step.size))
            {
                CopyShortBytes(base + step.offset, bytes, step.size);
                if (step.alignAfter != 0)
                    reader.Align4();
                if (step.boolean != 0)
                    NormaliseManagedBooleans(base + step.offset + step.size - 1, 1);
                at += step.commandCount;
            }
            break;
        case kManagedReadFixed:
            reader.ReadBytes(base + step.offset, step.size);
            if (step.size < 4)
                reader.Align4();
            if (step.boolean != 0)
                NormaliseManagedBooleans(base + step.offset, 1);
            break;
        case kManagedReadText: ReadManagedText<false>(transfer, base + step.offset); break;
        case kManagedReadFixedArray: ReadFixedArray(step, transfer, base + step.offset); break;
        case kManagedReadReference: ReadReference(step, transfer, base + step.offset); break;
        case kManagedReadCommands: RunCommands(step, transfer, instance, klass); break;
        // Compiled into the steps of its fields.
        case kManagedReadValueStruct: break;
        }
    }
}
