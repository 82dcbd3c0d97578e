/*
 * Converts between the session's Windows-1252 texts and MIME messages, using GMime, which works in
 * UTF-8. BuildMimeMessage assembles headers, a text part and file parts into one string;
 * ParseMimeMessage and AttachmentContent go the other way, both through Parse and Walk. An
 * attachment index is a position in Walk's list, so the number stored by ParseMimeMessage finds
 * the same part when AttachmentContent parses the same text again.
 */
#include "MailMime.h"

#include "Cp1252.h"

#include <gmime/gmime.h>

#include <memory>
#include <mutex>

namespace qv::mail {

namespace {

// GMime must be initialised before its first use. Parse and BuildMimeMessage call this first; the
// part builders rely on their caller having done so.
void StartGMime()
{
    static std::once_flag started;
    std::call_once(started, [] { g_mime_init(); });
}

// GObject references held for a scope.
struct Unref
{
    void operator()(void* object) const
    {
        if (object)
            g_object_unref(object);
    }
};
// Only for references the code owns, such as the result of a "new" function. Objects got from a
// getter (address lists, parts, content) belong to the message and must not be wrapped, or they
// would be released twice.
template<typename T> using Ref = std::unique_ptr<T, Unref>;

std::string Utf8(const std::string& cp1252)
{
    return qv::os::FromCp1252(cp1252).toUtf8().toStdString();
}

// GMime getters give null for an absent header or name, which becomes an empty text here.
std::string Cp1252(const char* utf8)
{
    return utf8 ? qv::os::ToCp1252(QString::fromUtf8(utf8)) : std::string();
}

// Takes over a string allocated by GLib, copies it and frees it; null gives an empty text.
std::string TakeGString(char* text)
{
    std::string result = text ? text : "";
    g_free(text);
    return result;
}

GMimeObject* TextPart(const std::string& body)
{
    GMimeTextPart* text = g_mime_text_part_new_with_subtype("plain");
    g_mime_text_part_set_text(text, Utf8(body).c_str());
    GMimePart* part = GMIME_PART(text);
    // Picks an encoding that keeps the part 7-bit, so accented letters also pass servers that
    // accept only ASCII. It looks at the content, so the text has to be set before.
    g_mime_part_set_content_encoding(
        part, g_mime_part_get_best_content_encoding(part, GMIME_ENCODING_CONSTRAINT_7BIT));
    return GMIME_OBJECT(text);
}

// Returns a new reference the caller must release, or null when the file cannot be opened. The
// data wrapper and the part keep their own references to the stream and content, so the local ones
// may be dropped on return.
GMimeObject* FilePart(const std::string& path)
{
    GError* error = nullptr;
    Ref<GMimeStream> stream(g_mime_stream_file_open(path.c_str(), "rb", &error));
    if (!stream) {
        g_clear_error(&error);
        return nullptr;
    }
    GMimePart* part = g_mime_part_new_with_type("application", "octet-stream");
    Ref<GMimeDataWrapper> content(
        g_mime_data_wrapper_new_with_stream(stream.get(), GMIME_CONTENT_ENCODING_DEFAULT));
    g_mime_part_set_content(part, content.get());
    g_mime_object_set_disposition(GMIME_OBJECT(part), "attachment");
    // Only the last path component is sent, with either kind of slash: "C:\docs\a.pdf" is named
    // "a.pdf".
    const auto slash = path.find_last_of("/\\");
    g_mime_part_set_filename(
        part, Utf8(slash == std::string::npos ? path : path.substr(slash + 1)).c_str());
    g_mime_part_set_content_encoding(part, GMIME_CONTENT_ENCODING_BASE64);
    return GMIME_OBJECT(part);
}

// Null when the parser can make no message of the text. The length is passed along, so a zero byte
// does not cut the message short.
Ref<GMimeMessage> Parse(const std::string& text)
{
    StartGMime();
    Ref<GMimeStream> stream(g_mime_stream_mem_new_with_buffer(text.data(), text.size()));
    Ref<GMimeParser> parser(g_mime_parser_new_with_stream(stream.get()));
    return Ref<GMimeMessage>(g_mime_parser_construct_message(parser.get(), nullptr));
}

// The parts of a received message as the mailbox shows them: the first plain text that is not
// an attachment is the body; every part with a file name or marked as attachment is an
// attachment, numbered in message order.
struct Parts
{
    // Both fields borrow from the parsed message and are valid only while it is alive.
    GMimeTextPart* body = nullptr;
    std::vector<GMimePart*> attachments;
};

// The callback is a plain C function pointer and cannot capture, so the result travels through the
// data pointer. Containers such as multiparts are visited too and passed over. The attachment test
// comes first: a plain text part with a file name is an attachment and never the body.
Parts Walk(GMimeMessage* message)
{
    Parts parts;
    g_mime_message_foreach(
        message,
        [](GMimeObject*, GMimeObject* object, gpointer data) {
            auto* found = static_cast<Parts*>(data);
            if (!GMIME_IS_PART(object))
                return;
            GMimePart* part = GMIME_PART(object);
            if (g_mime_part_is_attachment(part) || g_mime_part_get_filename(part))
                found->attachments.push_back(part);
            else if (!found->body && GMIME_IS_TEXT_PART(object)
                     && g_mime_content_type_is_type(g_mime_object_get_content_type(object), "text",
                                                    "plain"))
                found->body = GMIME_TEXT_PART(object);
        },
        &parts);
    return parts;
}

// "a; b" of the list's display names, or addresses where there is no name.
std::string Names(InternetAddressList* list)
{
    std::string names;
    const int count = list ? internet_address_list_length(list) : 0;
    for (int i = 0; i < count; ++i) {
        InternetAddress* address = internet_address_list_get_address(list, i);
        const char* name = internet_address_get_name(address);
        std::string text;
        if (name && *name)
            text = Cp1252(name);
        else if (INTERNET_ADDRESS_IS_MAILBOX(address))
            text = Cp1252(internet_address_mailbox_get_addr(INTERNET_ADDRESS_MAILBOX(address)));
        // A group without a name has neither a display name nor an address, and is left out.
        if (text.empty())
            continue;
        if (!names.empty())
            names += ";";
        names += SingleLine(text);
    }
    return names;
}

} // namespace

// Header values pass through here because a line break inside one could end the header and begin
// another.
std::string SingleLine(std::string text)
{
    for (char& c : text)
        if (c == '\r' || c == '\n')
            c = ' ';
    return text;
}

// Reduces a name chosen by the sender to a bare file name. "?" and ":" are replaced because they
// separate the entries and fields of the attachment list: "../a?b.txt" becomes "a_b.txt". A name
// of dots alone, such as "..", comes back empty.
std::string PlainFileName(const std::string& name)
{
    std::string plain = name.substr(
        name.find_last_of("/\\") == std::string::npos ? 0 : name.find_last_of("/\\") + 1);
    for (char& c : plain)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f || c == '?' || c == ':')
            c = '_';
    if (plain.find_first_not_of('.') == std::string::npos)
        plain.clear();
    return plain;
}

// Gives 1 with the finished message in `text`, or -20 when an attachment cannot be opened, with
// `text` left as it was. Of the recipients, only the To and Cc lists become headers here.
int BuildMimeMessage(const OutgoingMail& mail, std::string& text)
{
    StartGMime();
    Ref<GMimeMessage> message(g_mime_message_new(TRUE));
    g_mime_message_add_mailbox(message.get(), GMIME_ADDRESS_TYPE_FROM,
                               Utf8(SingleLine(mail.strAuthor)).c_str(), mail.strSender.c_str());
    for (const std::string& to : mail.to)
        g_mime_message_add_mailbox(message.get(), GMIME_ADDRESS_TYPE_TO, nullptr, to.c_str());
    for (const std::string& cc : mail.cc)
        g_mime_message_add_mailbox(message.get(), GMIME_ADDRESS_TYPE_CC, nullptr, cc.c_str());
    g_mime_message_set_subject(message.get(), Utf8(SingleLine(mail.strSubject)).c_str(), "utf-8");
    GDateTime* now = g_date_time_new_now_local();
    g_mime_message_set_date(message.get(), now);
    g_date_time_unref(now);
    const auto at = mail.strSender.find('@');
    char* id = g_mime_utils_generate_message_id(
        at == std::string::npos ? "localhost" : mail.strSender.c_str() + at + 1);
    g_mime_message_set_message_id(message.get(), id);
    g_free(id);

    Ref<GMimeObject> body(TextPart(mail.strBody));
    if (mail.attachments.empty()) {
        g_mime_message_set_mime_part(message.get(), body.get());
    } else {
        // The text part is added first, so it precedes the files in the message. The multipart
        // takes its own reference to each part, which lets the Ref of each round release its own.
        Ref<GMimeMultipart> mixed(g_mime_multipart_new_with_subtype("mixed"));
        g_mime_multipart_add(mixed.get(), body.get());
        for (const std::string& path : mail.attachments) {
            Ref<GMimeObject> file(FilePart(path));
            if (!file)
                return -20;
            g_mime_multipart_add(mixed.get(), file.get());
        }
        g_mime_message_set_mime_part(message.get(), GMIME_OBJECT(mixed.get()));
    }

    GMimeFormatOptions* options = g_mime_format_options_new();
    // Mail travels with CR LF line ends, whatever the platform's own are.
    g_mime_format_options_set_newline_format(options, GMIME_NEWLINE_FORMAT_DOS);
    text = TakeGString(g_mime_object_to_string(GMIME_OBJECT(message.get()), options));
    g_mime_format_options_free(options);
    return 1;
}

// Fills in the fields found in the message and leaves strKey and strSize to the caller. A text
// that cannot be parsed leaves `msg` unchanged, and one without a plain text part leaves strBody
// as it was.
void ParseMimeMessage(const std::string& text, MailMessage& msg)
{
    Ref<GMimeMessage> message = Parse(text);
    if (!message)
        return;
    InternetAddressList* from = g_mime_message_get_from(message.get());
    if (from && internet_address_list_length(from) > 0) {
        InternetAddress* sender = internet_address_list_get_address(from, 0);
        const char* name = internet_address_get_name(sender);
        msg.strSenderName = SingleLine(Cp1252(name));
        if (INTERNET_ADDRESS_IS_MAILBOX(sender))
            msg.strSenderAddress = SingleLine(
                Cp1252(internet_address_mailbox_get_addr(INTERNET_ADDRESS_MAILBOX(sender))));
    }
    msg.strTo = Names(g_mime_message_get_to(message.get()));
    msg.strCc = Names(g_mime_message_get_cc(message.get()));
    msg.strSubject = SingleLine(Cp1252(g_mime_message_get_subject(message.get())));
    msg.strDate = SingleLine(Cp1252(g_mime_object_get_header(GMIME_OBJECT(message.get()), "Date")));

    const Parts parts = Walk(message.get());
    if (parts.body)
        msg.strBody = Cp1252(TakeGString(g_mime_text_part_get_text(parts.body)).c_str());
    msg.nAttachments = 0;
    msg.strAttachments.clear();
    for (size_t i = 0; i < parts.attachments.size(); ++i) {
        const std::string name
            = PlainFileName(Cp1252(g_mime_part_get_filename(parts.attachments[i])));
        if (name.empty())
            continue;
        // The number is the position in Walk's list, not a count of the entries written. With
        // three attachments whose second has no usable name the list is "0:a.txt?2:b.txt?" and
        // nAttachments is 2.
        msg.strAttachments += std::to_string(i) + ":" + name + "?";
        ++msg.nAttachments;
    }
}

// False for an unreadable message, an index outside the list or a part without content; `content`
// changes only on success.
bool AttachmentContent(const std::string& text, int index, std::string& content)
{
    Ref<GMimeMessage> message = Parse(text);
    // The negative check must precede the cast to size_t below, where -1 would turn into a huge
    // number.
    if (!message || index < 0)
        return false;
    const Parts parts = Walk(message.get());
    if (static_cast<size_t>(index) >= parts.attachments.size())
        return false;
    GMimeDataWrapper* wrapper = g_mime_part_get_content(parts.attachments[index]);
    if (!wrapper)
        return false;
    Ref<GMimeStream> sink(g_mime_stream_mem_new());
    // Writing the wrapper out also undoes the transfer encoding, so the sink receives the file's
    // own bytes, not base64.
    if (g_mime_data_wrapper_write_to_stream(wrapper, sink.get()) < 0)
        return false;
    GByteArray* bytes = g_mime_stream_mem_get_byte_array(GMIME_STREAM_MEM(sink.get()));
    // The byte array belongs to the sink, so it is copied before the sink goes out of scope.
    content.assign(reinterpret_cast<const char*>(bytes->data), bytes->len);
    return true;
}

} // namespace qv::mail
