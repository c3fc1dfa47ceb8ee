// Reading sound definitions: one configurator per entry, loaded into the sound object when its block is read.
#include "sound/soundconfigurator.h"

#include "log/logstream.h"
#include "persist/keywordids.h"
#include "persist/reader.h"
#include "persist/token.h"
#include "sound/sound.h"

namespace {

int g_nextSoundId = 0;

std::unique_ptr<CSoundConfigurator> MakeSoundConfigurator(const std::string& name) {
    return std::make_unique<CSoundConfigurator>(name);
}

}  // namespace

void CSoundConfigurator::HandleToken(CReader& reader, int32_t kind) {
    switch (kind) {
    case KEYWORD_FILE:
        reader.ReadString(m_file);
        break;
    case KEYWORD_PITCH:
        reader.ReadInt(m_pitch);
        break;
    case KEYWORD_PAN:
        reader.ReadInt(m_pan);
        break;
    case KEYWORD_VOICETYPE: {
        std::string voiceType;
        if (reader.ReadString(voiceType)) m_multipleVoices = voiceType != "single";
        break;
    }
    case KEYWORD_VOLUME:
        reader.ReadInt(m_volume);
        break;
    default:
        CPersistent::HandleToken(reader, kind);
        break;
    }
}

void CSoundConfigurator::PostRead() {
    CSound* sound = GetSound();
    const int id = g_nextSoundId;
    sound->LoadSound(id, m_file, m_multipleVoices);
    RegisterSound(m_name, id);
    sound->SetSoundVolumeFactor(m_volume, id);
    if (m_pitch != -1) sound->SetFrequency(id, m_pitch);
    if (m_pan != 0) sound->SetPan(id, m_pan);
    ++g_nextSoundId;
    LOG(LOG_KERNEL_DEBUG) << "Loaded sound " << m_file << " " << g_nextSoundId << " " << m_volume << std::endl;
}

void ReadSoundDefinitions(CReader& reader, TSoundConfiguratorMaker make) {
    // Read from the start of the file, a stray "}" ends nothing: the sounds after it are still read.
    const bool topLevel = reader.IsAtStartOfFile();
    while (!reader.IsItemsEnd(topLevel)) {
        if (!reader.NextToken()) {
            if (reader.IsBlockEnd()) continue;
            break;
        }
        if (!reader.GetValue().IsKind(TOKEN_OPEN_BRACE)) {
            reader.ReportMalformed();
            continue;
        }
        std::unique_ptr<CSoundConfigurator> configurator = make(reader.GetKey().GetText());
        configurator->Read(reader);
    }
    // Entries that were no block are not logged by any read loop.
    const std::string errors = reader.TakeUnloggedErrorText();
    if (!errors.empty())
        LOG(LOG_OSTREL_ERROR) << "Error: \"" << errors << "\" in file: \"" << reader.GetFileName() << "\"." << std::endl;
}

int GetNextSoundId() { return g_nextSoundId; }

void CSound::LoadSoundDefinitions(CReader& reader) { ReadSoundDefinitions(reader, MakeSoundConfigurator); }
