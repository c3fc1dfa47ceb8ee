// The music interface: one process-wide player that plays one track at a time.
//
// GetMusic returns the installed player; until the application installs the mixer player a
// silent CNullMusic stands in. The screens start tracks with PlayFile followed by Resume and poll
// IsPlaying and CheckEnded every frame to start the next one. Volumes are attenuations in
// hundredths of a decibel, -10000 (silent) to 0 (full).
#pragma once

#include <string>

class CMusicPlaylist;

class CMusic {
public:
    // Every new music object starts in the stopped state.
    CMusic();
    CMusic(const CMusic&) = delete;
    CMusic& operator=(const CMusic&) = delete;
    virtual ~CMusic() = default;

    // The process-wide playlist takes the playlist's files and folder; its index becomes 0.
    virtual void SetPlaylist(const CMusicPlaylist& playlist);
    // Prepares the file as the current track; the play state is unchanged (follow with Resume).
    virtual bool PlayFile(const std::string& fileName) = 0;
    virtual bool Resume() = 0;
    virtual bool Stop() = 0;
    virtual bool TogglePause() = 0;
    // Attenuation -10000 (silent) to 0 (full).
    virtual bool SetVolumeLevel(int attenuation) = 0;
    // Fraction 0.0 to 1.0, through a fourth root.
    virtual bool SetVolume(float fraction) = 0;
    virtual int GetVolumeLevel() = 0;
    // Balance -10000 (left) to 10000 (right).
    virtual bool SetBalance(int balance) = 0;
    virtual int GetBalance() = 0;
    // True when the current track has just ended.
    virtual bool CheckEnded() = 0;
    virtual bool PlayNext() = 0;
    virtual bool PlayFirst() = 0;
    virtual bool IsPlaying() = 0;

    // The file a player was last asked to play (empty before the first PlayFile).
    const std::string& GetLastFile() const;
};

// The silent player: GetVolumeLevel answers -10000, everything else false or 0.
class CNullMusic : public CMusic {
public:
    bool PlayFile(const std::string& fileName) override;
    bool Resume() override;
    bool Stop() override;
    bool TogglePause() override;
    bool SetVolumeLevel(int attenuation) override;
    bool SetVolume(float fraction) override;
    int GetVolumeLevel() override;
    bool SetBalance(int balance) override;
    int GetBalance() override;
    bool CheckEnded() override;
    bool PlayNext() override;
    bool PlayFirst() override;
    bool IsPlaying() override;
};

// The installed music object; installs a silent one when none is installed.
CMusic* GetMusic();
// Installs the music object (possibly null), deleting the previous one when it differs.
void SetMusic(CMusic* music);
