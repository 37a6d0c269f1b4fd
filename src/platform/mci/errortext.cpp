// Texts of the service's error codes, in the language of the interface.
#include "mci.h"

#include <cstring>
#include <utility>

namespace {

// The lookup takes the first entry whose code matches. A code that is not listed has no text, and
// asking for it fails.
constexpr std::pair<MCIERROR, const char *> kTexts[] = {
    {MCIERR_INVALID_DEVICE_ID, "无效的设备标识符。请使用打开设备时返回的标识符。"},
    {MCIERR_UNRECOGNIZED_KEYWORD, "无法识别命令中的参数。"},
    {MCIERR_UNRECOGNIZED_COMMAND, "无法识别的命令。"},
    {MCIERR_HARDWARE, "媒体设备出现硬件错误。"},
    {MCIERR_INVALID_DEVICE_NAME, "指定的设备没有打开或无法识别。"},
    {MCIERR_OUT_OF_MEMORY, "内存不足，无法完成该操作。"},
    {MCIERR_CANNOT_LOAD_DRIVER, "无法加载指定的设备驱动程序。"},
    {MCIERR_MISSING_PARAMETER, "命令缺少必需的参数。"},
    {MCIERR_UNSUPPORTED_FUNCTION, "该设备不支持此功能。"},
    {MCIERR_FILE_NOT_FOUND, "找不到指定的文件。请确认路径和文件名是否正确。"},
    {MCIERR_DEVICE_NOT_READY, "设备尚未就绪。"},
    {MCIERR_INTERNAL, "初始化媒体设备时出现问题。"},
    {MCIERR_DRIVER, "设备驱动程序出错，无法继续播放。"},
    {MCIERR_EXTENSION_NOT_FOUND, "无法根据文件扩展名确定要使用的设备。"},
    {MCIERR_OUTOFRANGE, "指定的参数超出了允许的范围。"},
    {MCIERR_FLAGS_NOT_COMPATIBLE, "指定的参数不能同时使用。"},
    {MCIERR_DEVICE_TYPE_REQUIRED, "找不到指定的设备。请确认它已正确安装。"},
    {MCIERR_BAD_TIME_FORMAT, "指定的时间格式无效。"},
    {MCIERR_INVALID_FILE, "无法播放该文件：文件格式无法识别或文件已损坏。"},
    {MCIERR_NULL_PARAMETER_BLOCK, "命令的参数块为空。"},
    {MCIERR_NONAPPLICABLE_FUNCTION, "该命令对当前设备不适用。"},
    {MCIERR_FILENAME_REQUIRED, "需要指定文件名。"},
    {MCIERR_DEVICE_NOT_INSTALLED, "未安装指定的设备。"},
    {MCIERR_OPEN_TIMEOUT, "打开媒体超时：在限定的时间内没有得到回答。"},
    {MCIERR_FILE_READ, "无法读取该文件：没有读取权限。请检查文件的权限。"},
    {MCIERR_ADDRESS_UNREACHABLE,
     "无法连接到该地址的服务器：连接被拒绝，或网络不通。请检查地址和网络。"},
    {MCIERR_ADDRESS_UNKNOWN_HOST,
     "无法解析该地址中的服务器名称：没有这个名称的服务器。请检查地址和网络。"},
    {MCIERR_ADDRESS_NOT_FOUND, "该地址上没有这个媒体：服务器回答找不到它。请检查地址是否正确。"},
    {MCIERR_ADDRESS_REFUSED, "服务器拒绝提供该地址上的媒体。"},
    {MCIERR_UNSUPPORTED_ADDRESS,
     "无法打开这种地址：只能打开 http、https、ftp、mms、rtsp、rtmp 网络地址和本机文件。"},
};

} // namespace

// Copies the text for error, with its terminating zero, into buffer. It returns false and leaves
// buffer untouched when buffer is null, length is zero, the code has no text, or the text does not
// fit.
bool mciGetErrorString(MCIERROR error, char *buffer, std::size_t length)
{
    if (!buffer || length == 0)
        return false;
    for (const auto &[code, text] : kTexts) {
        if (code != error)
            continue;
        const std::size_t n = std::strlen(text);
        // length counts bytes, the zero included. A text of 30 bytes needs a length of at least
        // 31; with a length of 30 nothing is copied, rather than a cut text.
        if (n + 1 > length)
            return false;
        std::memcpy(buffer, text, n + 1);
        return true;
    }
    return false;
}
