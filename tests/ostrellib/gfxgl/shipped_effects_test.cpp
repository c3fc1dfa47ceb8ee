// Every effect the game ships (data/gfx/FX/*.fx) parsed headless and compiled and linked on GL in a 3.3
// core context, every pass of every technique: a technique nobody uses that does not compile would still
// fail the game's load. Each effect a feature ships is thus checked without a test of its own. A failure
// names the file, the technique and the pass with the GLSL log; a file the parser refuses, its line.
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

#include "gfx/effectfile.h"
#include "gfx/gl/glprogram.h"
#include "gltestsupport.h"
#include "testsupport.h"

namespace {

// Each line gets its own line break and indent in front, so a list of one gives "\n  first" and an
// empty list gives the empty string, which the last check of the second test compares against.
std::string Join(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += "\n  " + line;
    return text;
}

// Both tests below go through the one CheckEffect: the first runs it over the data folder, the
// second over small texts with a known fault, so its wording is tested along with its verdict.
class ShippedEffectsTest : public GlDeviceTest {
protected:
    // What fails in the effect file of the name: its parse, the compile or link of a pass, its load on the
    // device or a technique the device does not validate.
    std::vector<std::string> CheckEffect(const std::string& name, const std::string& text) {
        SGfxEffectFile file;
        SGfxEffectFileError error;
        // A text that does not parse has no techniques to walk, so the parse error is returned as
        // the only failure.
        if (!GfxParseEffectFile(text, file, error)) return {GfxEffectFileErrorText(name, error)};
        std::vector<std::string> failures;
        // The epilogue's two shaders are compiled once per effect and linked into each pass, so
        // they are deleted only after the loop over the techniques.
        uint32_t epilogueVertex = 0, epilogueFragment = 0;
        std::string log;
        if (!GlCompileEpilogue(epilogueVertex, epilogueFragment, log)) return {"the device's epilogue: " + log};
        for (const SGfxEffectTechnique& technique : file.techniques)
            for (size_t p = 0; p < technique.passes.size(); ++p) {
                const SGfxEffectPass& pass = technique.passes[p];
                const std::string where = name + "(" + std::to_string(pass.line) + "): technique " + technique.name +
                                          ", pass " + std::to_string(p) + " (" + pass.vertexEntry + ", " +
                                          pass.fragmentEntry + ")";
                std::string vertexLog, fragmentLog, linkLog;
                // Both stages are compiled before either result is looked at, so a pass broken in
                // both reports two failures, each with its own log.
                const uint32_t vertex = GlCompileShader(
                    GL_VERTEX_SHADER, GfxAssembleEffectPassSource(text, pass, EGfxEffectStage::Vertex), vertexLog);
                const uint32_t fragment = GlCompileShader(
                    GL_FRAGMENT_SHADER, GfxAssembleEffectPassSource(text, pass, EGfxEffectStage::Fragment), fragmentLog);
                if (vertex == 0) failures.push_back(where + ": the vertex stage does not compile: " + vertexLog);
                if (fragment == 0) failures.push_back(where + ": the fragment stage does not compile: " + fragmentLog);
                // A shader of 0 did not compile and is already reported. Linking only when both
                // exist keeps one broken stage from adding a link failure as well.
                if (vertex != 0 && fragment != 0) {
                    SGlProgram program;
                    if (GlLinkProgram(vertex, fragment, epilogueVertex, epilogueFragment, program, linkLog) == 0)
                        failures.push_back(where + ": does not link: " + linkLog);
                    GlDeleteProgram(program);
                }
                if (vertex != 0) glDeleteShader(vertex);
                if (fragment != 0) glDeleteShader(fragment);
            }
        glDeleteShader(epilogueVertex);
        glDeleteShader(epilogueFragment);
        // The device load below runs only for an effect whose passes all compiled and linked, so
        // its messages never mix with those of the passes.
        if (!failures.empty()) return failures;

        // As the game loads it: every technique valid on the device.
        std::shared_ptr<CGfxEffect> effect;
        std::string errors;
        if (GfxCreateEffect(device, text, name, nullptr, effect, errors) != EGfxResult::Ok)
            return {name + ": the device refuses it: " + errors};
        // The fixture's list shares ownership, so the effect outlives this call.
        effects.push_back(effect);
        for (const SGfxEffectTechnique& technique : file.techniques)
            if (effect->ValidateTechnique(technique.name) != EGfxResult::Ok)
                failures.push_back(name + "(" + std::to_string(technique.line) + "): technique " + technique.name +
                                   " is not valid on the device");
        return failures;
    }
};

// The extension is compared in lower case with its dot, so "A.FX" counts too. The lambda takes an
// unsigned char because tolower is undefined for negative values other than EOF.
bool IsEffectFile(const std::filesystem::path& path) {
    std::string extension = path.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension == ".fx";
}

}  // namespace

TEST_F(ShippedEffectsTest, EveryShippedEffectCompilesAndLinksInEveryPassOfEveryTechnique) {
    const std::filesystem::path folder = std::filesystem::path(OSTREL_DATA) / "gfx" / "FX";
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.is_regular_file() && IsEffectFile(entry.path())) names.push_back(entry.path().filename().string());
    // A directory iterator gives its entries in no specified order; sorting keeps the order of the
    // reports the same on every run.
    std::sort(names.begin(), names.end());
    // A folder without effects would leave the loop below nothing to check and the test would
    // pass; one file known to be there rules that out.
    EXPECT_NE(std::find(names.begin(), names.end(), "buttonstate.fx"), names.end()) << "in " << folder;
    for (const std::string& name : names) {
        const std::string text = ReadTestFile((folder / name).string());
        // An expectation, not an assertion, so one unreadable file does not keep the others from
        // being checked.
        EXPECT_FALSE(text.empty()) << name << " is empty or cannot be read";
        const std::vector<std::string> failures = CheckEffect("gfx/FX/" + name, text);
        EXPECT_TRUE(failures.empty()) << Join(failures);
    }
}

// The check itself: what it says about effects that fail in each way it looks for.
TEST_F(ShippedEffectsTest, TheCheckNamesTheFileTechniqueAndPassOfWhatFails) {
    const std::string good =
        "#pragma ostrel technique used\n"
        "#pragma ostrel pass PlainVertex PlainPixel\n";
    // The placeholder stands in the #else branch, so what replaces it is seen by the fragment
    // stage only.
    const std::string stages =
        "#ifdef OSTREL_VERTEX\n"
        "vec4 PlainVertex() { return inPosition; }\n"
        "#else\n"
        "vec4 PlainPixel() { return vec4(1.0); }\n"
        "%s\n"
        "#endif\n";
    // Works on a copy, so each case starts from the same template; an empty extra leaves a blank
    // line.
    auto withFragment = [&](const std::string& extra) {
        std::string text = stages;
        text.replace(text.find("%s"), 2, extra);
        return text;
    };
    struct Case {
        const char* what;
        std::string text;
        std::vector<std::string> said;  // in the one failure reported
    };
    const std::string spare = "#pragma ostrel technique spare\n";
    const std::vector<Case> cases{
        {"an unused technique whose pass names a fragment entry the file lacks",
         good + spare + "#pragma ostrel pass PlainVertex SparePixel\n" + withFragment(""),
         {"test.fx(4): technique spare, pass 0 (PlainVertex, SparePixel)", "fragment stage does not compile",
          "SparePixel"}},
        {"a second pass whose vertex entry is missing", good + "#pragma ostrel pass LostVertex PlainPixel\n" + withFragment(""),
         {"test.fx(3): technique used, pass 1 (LostVertex, PlainPixel)", "vertex stage does not compile"}},
        {"a function declared and never defined",
         "#pragma ostrel technique half\n#pragma ostrel pass PlainVertex HalfPixel\n" +
             withFragment("vec4 Elsewhere();\nvec4 HalfPixel() { return Elsewhere(); }"),
         {"test.fx(2): technique half, pass 0 (PlainVertex, HalfPixel)", "does not link", "Elsewhere"}},
        {"a call that needs more than GLSL 3.30",
         "#pragma ostrel technique newer\n#pragma ostrel pass PlainVertex NewerPixel\nuniform sampler2D tex0;\n" +
             withFragment("vec4 NewerPixel() { return vec4(float(textureQueryLevels(tex0))); }"),
         {"test.fx(2): technique newer, pass 0 (PlainVertex, NewerPixel)", "fragment stage does not compile"}},
        {"an unknown pass key", "#pragma ostrel technique used\n#pragma ostrel pass PlainVertex PlainPixel glow=true\n" + withFragment(""),
         {"test.fx(2)", "glow"}},
        {"an unknown value", "#pragma ostrel technique used\n#pragma ostrel pass PlainVertex PlainPixel srcblend=sourcealpha\n" + withFragment(""),
         {"test.fx(2)", "sourcealpha"}},
        {"an unknown uniform type", good + "uniform samplerCube sky;\n" + withFragment(""), {"test.fx(3)", "samplerCube"}},
    };
    for (const Case& c : cases) {
        const std::vector<std::string> failures = CheckEffect("test.fx", c.text);
        // Exactly one failure shows that a fault is not reported twice, and it must hold before
        // failures[0] is read.
        ASSERT_EQ(failures.size(), 1u) << c.what << ":" << Join(failures);
        for (const std::string& part : c.said)
            EXPECT_NE(failures[0].find(part), std::string::npos) << c.what << ": \"" << part << "\" not in " << failures[0];
    }
    // The same template without a fault reports nothing, so the failures above come from what each
    // case changed.
    EXPECT_EQ(Join(CheckEffect("test.fx", good + withFragment(""))), "");
}
