/*
 * Holds the TV wall's decoders, scroll state and alarm rules, and moves them between memory and
 * the file. Load and Save hand SafeFile a callback; both callbacks end in Serialize, which runs
 * the same sequence in either direction, so the order of its calls is the file format. Archive
 * exceptions stop in those callbacks and become a false result. The lookups return plain pointers
 * into the owned list, which stay good only until that decoder is removed or the list is cleared
 * by a failed read.
 */
#include "tvwall/DeCoderGroup.h"

#include "common/Archive.h"
#include "common/ArchiveException.h"
#include "common/OwnedListFormat.h"
#include "common/ProgramFolder.h"
#include "common/SafeFile.h"
#include "model/TreeArchiveFormat.h"
#include "tvwall/TermDecChan.h"
#include "tvwall/TermDecoder.h"

#include <QDir>
#include <QIODevice>

#include <algorithm>

IMPLEMENT_SERIAL(CDeCoderGroup, 0)

CDeCoderGroup* g_pDecoderGroup = nullptr;

namespace {

// Shared by the whole process: once set, Save returns before it touches the file.
bool g_exitingForRestart = false;

// Smallest stored rule and camera entry, for checking counts.
constexpr qint64 kMinRuleBytes = 4 + 4 + 1 + 4 + 4;
// Three 32-bit fields: server, channel and alarm mask. It must grow with any field added to
// TransferRules.
constexpr qint64 kCameraBytes = 12;

} // namespace

CDeCoderGroup::CDeCoderGroup() = default;
CDeCoderGroup::~CDeCoderGroup() = default;

void CDeCoderGroup::Serialize(CArchive& ar)
{
    // The horizontal scroll value comes before the vertical one, the reverse of the member
    // declarations; swapping these lines would exchange the two values in existing files.
    Transfer(ar, m_nFormatTag);
    Transfer(ar, m_nFormatValue);
    Transfer(ar, m_nRemovalCounter);
    Transfer(ar, m_nHScroll);
    Transfer(ar, m_nVScroll);
    Transfer(ar, m_nWallExtent);
    TransferRules(ar);
    OwnedListFormat::Transfer(ar, m_listDecoders);
}

void CDeCoderGroup::TransferRules(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << uint32_t(m_vecAlarmLinks.size());
        for (const auto& rule : m_vecAlarmLinks) {
            ar << rule->nOutput << rule->nPane << rule->strMac << rule->bEnlarge << uint32_t(rule->cameras.size());
            for (const auto& camera : rule->cameras)
                ar << camera->nServerId << camera->nChannel << camera->nAlarmMask;
        }
        return;
    }
    // Loading replaces the rules rather than adding to them.
    m_vecAlarmLinks.clear();
    uint32_t rules = 0;
    ar >> rules;
    // The count comes from the file, so it is checked against the smallest possible rule before
    // the loop allocates anything.
    ar.CheckCount(rules, kMinRuleBytes);
    for (uint32_t i = 0; i < rules; ++i) {
        auto rule = std::make_unique<DECODER_ALARM_LINK>();
        uint32_t cameras = 0;
        ar >> rule->nOutput >> rule->nPane >> rule->strMac >> rule->bEnlarge >> cameras;
        ar.CheckCount(cameras, kCameraBytes);
        for (uint32_t k = 0; k < cameras; ++k) {
            auto camera = std::make_unique<DECODER_ALARM_LINK_CAMERA>();
            ar >> camera->nServerId >> camera->nChannel >> camera->nAlarmMask;
            rule->cameras.push_back(std::move(camera));
        }
        // A rule joins the list only after all its cameras were read, so an exception part-way
        // leaves only whole rules behind.
        m_vecAlarmLinks.push_back(std::move(rule));
    }
}

QString CDeCoderGroup::FileName(const QString& path)
{
    return path.isEmpty() ? QDir(CProgramFolder::Path()).filePath(QLatin1String(kFileName)) : path;
}

bool CDeCoderGroup::ReadFrom(QIODevice& file)
{
    int32_t tag = 0;
    // Peeking leaves the read position at the start, because Serialize reads the tag again as its
    // first field. A short or foreign file is turned away here with the group unchanged.
    if (file.peek(reinterpret_cast<char*>(&tag), sizeof tag) != sizeof tag || tag != kFormatTag)
        return false;
    try {
        CArchive ar(&file, CArchive::load);
        Serialize(ar);
    } catch (const CArchiveException&) {
        m_listDecoders.clear();
        m_nRemovalCounter = 0;
        m_nFormatTag = kFormatTag;
        return false;
    }
    m_nFormatTag = kFormatTag;
    return true;
}

void CDeCoderGroup::Load(const QString& path)
{
    SafeFile::Load(FileName(path), [this](QIODevice& device) { return ReadFrom(device); });
}

void CDeCoderGroup::Save(const QString& path)
{
    if (g_exitingForRestart)
        return;
    SafeFile::Save(
        FileName(path),
        [this](QIODevice& device) {
            try {
                CArchive ar(&device, CArchive::store);
                Serialize(ar);
                // Flushing inside the try lets an archive exception from the last write also end
                // as false.
                ar.Flush();
                return true;
            } catch (const CArchiveException&) {
                return false;
            }
        },
        true);
}

void CDeCoderGroup::SetExitingForRestart(bool restarting)
{
    g_exitingForRestart = restarting;
}

CTermDecoder* CDeCoderGroup::FindByName(const QString& name) const
{
    auto it = std::ranges::find_if(m_listDecoders, [&](const auto& decoder) { return decoder->m_strName == name; });
    return it == m_listDecoders.end() ? nullptr : it->get();
}

CTermDecoder* CDeCoderGroup::FindByAddress(const QString& address) const
{
    auto it = std::ranges::find_if(m_listDecoders,
                                   [&](const auto& decoder) { return decoder->m_strAddress == address; });
    return it == m_listDecoders.end() ? nullptr : it->get();
}

CTermDecoder* CDeCoderGroup::AddDecoder(std::unique_ptr<CTermDecoder> decoder)
{
    // The returned pointer survives later growth of the vector, since only the owning pointers
    // move, not the decoders.
    return m_listDecoders.emplace_back(std::move(decoder)).get();
}

void CDeCoderGroup::ResolveCameras()
{
    for (const auto& decoder : m_listDecoders)
        for (const auto& channel : decoder->m_listChannels)
            channel->ResolveCamera(false);
}

void CDeCoderGroup::RemoveDecoder(CTermDecoder* decoder)
{
    auto it = std::ranges::find_if(m_listDecoders, [&](const auto& element) { return element.get() == decoder; });
    if (!decoder || it == m_listDecoders.end())
        return;
    --m_nRemovalCounter;
    // Ownership moves to a local first, so the decoder is destroyed on return, when the list no
    // longer contains it.
    std::unique_ptr<CTermDecoder> removed = std::move(*it);
    m_listDecoders.erase(it);
}
