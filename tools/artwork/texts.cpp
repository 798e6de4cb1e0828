/*
 * Looks up the pictures' words in a single table that holds the English and the Korean of each
 * text side by side. `use` sets the language for the whole program and `say` reads it at each
 * call, so the language has to be chosen before a picture's words are fetched. `lines` goes
 * through `say` and only splits the result. A text that has no row ends the program instead of
 * leaving a picture without words.
 */
#include "texts.h"

#include <cstdio>
#include <cstdlib>

namespace texts {
namespace {

// One row of the table. Rows are found by their `text` value and not by position, so their order
// need not follow the enum. The pointers refer to string literals, which live as long as the
// program.
struct Entry {
    Text text;
    const char *english;
    const char *korean;
};

// The one table of texts. A line break separates the lines of a text drawn in lines.
const Entry table[] = {
    {Text::start, "START", "시작"},
    {Text::stop, "STOP", "정지"},
    {Text::reset, "RESET", "초기화"},
    {Text::reset_question, "RESET?", "초기화?"},
    {Text::undo_goal, "UNDO GOAL", "골 취소"},
    {Text::ok, "OK", "확인"},
    {Text::login, "LOGIN", "로그인"},
    {Text::lets, "LET'S", "자, 이제"},
    {Text::play, "PLAY", "시작!"},
    {Text::on_off, "ON/OFF", "켜기/끄기"},
    {Text::hue, "HUE", "색상"},
    {Text::saturation, "SATURATION", "채도"},
    {Text::brightness, "BRIGHTNESS", "명도"},
    {Text::play_time, "PLAY\nTIME", "경기\n시간"},
    {Text::team1, "TEAM 1", "1팀"},
    {Text::team2, "TEAM 2", "2팀"},
    {Text::both_teams, "TEAM 1 & TEAM 2", "1팀 & 2팀"},
    {Text::login_heading, "LOGIN FOR CAMERA CONNECTION", "카메라 연결 로그인"},
    {Text::address, "ADDRESS", "주소"},
    {Text::user_id, "ID", "아이디"},
    {Text::password, "PASSWORD", "비밀번호"},
    {Text::login_note,
     "Enter the camera's address on its own network.\n"
     "ID and password start as the camera's factory ones;\n"
     "if you changed the stream password, enter the new one.",
     "카메라 네트워크의 카메라 주소를 입력해 주세요.\n"
     "처음 ID와 비밀번호는 카메라 공장 초기값입니다.\n"
     "영상 비밀번호를 바꾸셨다면 바꾼 비밀번호를 입력해 주세요."},
    {Text::language_name, "English", "한국어"},
    {Text::place_the_ball, "PLACE THE BALL\nIN THE\nCENTER", "공을\n경기장\n한가운데에!"},
    {Text::place_the_ball_line, "PLACE THE BALL IN THE *CENTER*", "공을 *한가운데에* 놓으세요"},
    {Text::scored, "GOAL!", "골!"},
    {Text::game, "GAME", "경기"},
    {Text::winner, "WINNER", "우승"},
    {Text::draw, "DRAW", "무승부"},
    {Text::background_heading, "Please read this before you use the AI robot soccer match!",
     "AI 로봇 축구 경기를 시작하기 전에 꼭 읽어 주세요!"},
    {Text::help_heading, "Points to note when using the AI robot soccer match",
     "AI 로봇 축구 경기 사용 시 주의 사항"},
    {Text::instructions,
     "Use this program with the robots' AI camera and the AI robot soccer field kit.\n"
     "We recommend the printed field plan that comes with the kit.\n"
     "To set the camera's address, user ID or password, click the settings button at the top "
     "right of the camera page, enter them and log in.\n"
     "The program connects to the camera only; connect and drive the robots separately.\n"
     "On the game page, click the robot picture at the top of a team to change its colour.\n"
     "After you move to the game page, the match starts only when you click START.\n"
     "Once the match has started, place the ball in the centre of the field to go on.\n"
     "If the camera picks up several yellow things or draws no outline around the ball, click "
     "the background ON/OFF button on the right: what is not taken for the ball turns into a "
     "dim grey copy of the picture. Click the ball there to take its colour; UNDO and DEFAULTS "
     "above the sliders take it back.",
     "이 프로그램은 로봇의 AI 카메라와 AI 로봇 축구 경기장 키트와 함께 사용해야 합니다.\n"
     "키트에 들어 있는 경기장 인쇄 도면을 사용하시기를 권장합니다.\n"
     "카메라 주소, 아이디나 비밀번호를 바꾸려면 카메라 연결 화면 오른쪽 위의 설정 버튼을 눌러 "
     "입력하고 로그인해 주세요.\n"
     "이 프로그램은 카메라에만 연결됩니다. 로봇은 따로 연결해서 조종해 주세요.\n"
     "경기 화면에서 각 팀 위쪽의 로봇 그림을 누르면 팀 색깔이 바뀝니다.\n"
     "경기 화면으로 넘어간 뒤 시작 버튼을 눌러야 경기가 시작됩니다.\n"
     "경기가 시작되면 공을 경기장 한가운데에 놓아야 경기가 이어집니다.\n"
     "카메라 화면에 노란색 물체가 여러 개 잡히거나 공 둘레에 윤곽선이 그려지지 않으면, "
     "오른쪽의 카메라 배경 켜기/끄기 버튼을 눌러 주세요. 공으로 보지 않는 부분은 화면을 흐린 "
     "회색으로 바꾼 모습으로 보입니다. 그 화면에서 공을 누르면 공의 색을 잡고, 슬라이더 위의 "
     "되돌리기와 기본값 버튼으로 되돌릴 수 있습니다."},
    {Text::view_toggle_name, "Background ON/OFF button", "배경 켜기/끄기 버튼"},
    {Text::view_toggle_text,
     "The ball in colour, the rest as a dim grey copy. Click the ball to take its colour.",
     "공은 제 색으로, 나머지는 흐린 회색으로 보여 줍니다. 공을 누르면 공의 색을 잡습니다."},
    {Text::hue_text, "The lowest hue that counts as the ball (0 red to 30 yellow).",
     "공으로 볼 가장 낮은 색상입니다 (0 빨강부터 30 노랑까지)."},
    {Text::saturation_text, "The lowest saturation (depth of colour) that counts as the ball.",
     "공으로 볼 가장 낮은 채도(색의 진하기)입니다."},
    {Text::brightness_text, "The lowest brightness (value) that counts as the ball.",
     "공으로 볼 가장 낮은 명도(밝기)입니다."},
    {Text::keys, "Space\tSTART / STOP\nCtrl+Z\tUndo the last goal\nF1\tHelp\nEsc\tClose the help",
     "Space\t시작 / 정지\nCtrl+Z\t마지막 골 취소\nF1\t도움말\nEsc\t도움말 닫기"},
};

// Starts as English, so `say` works even before `use` has been called. Nothing locks it; switching
// the language and reading texts belong on the same thread.
Language current = Language::english;

} // namespace

// Affects later calls only; strings already handed out keep the language they were fetched in.
void use(Language language) {
    current = language;
}

Language in_use() {
    return current;
}

QString say(Text text) {
    // A plain search from the top, which is quick enough for a few dozen rows. If a text had two
    // rows, the first would win.
    for (const Entry &entry : table) {
        if (entry.text == text) {
            // The Korean literals hold characters outside Latin-1, so they must be read as UTF-8.
            // Any language other than Korean gets the English words, so a further language needs a
            // column in Entry and a choice here.
            return QString::fromUtf8(current == Language::korean ? entry.korean : entry.english);
        }
    }
    // The compiler does not check the table against the enum, so a new Text without a row is
    // noticed only when it is first asked for. The number printed is its position in the enum
    // counted from 0; reset_question, for example, is 3. The exit code of 1 tells the calling
    // build or script that the run failed.
    std::fprintf(stderr, "artwork: text %d is not in the table\n", int(text));
    std::exit(1);
}

// "PLAY\nTIME" gives two items and a text without a break gives one. Empty lines are kept, so a
// break at the end of a text would add an empty last item. Tabs and asterisks stay in the strings
// for the caller to deal with.
QStringList lines(Text text) {
    return say(text).split(QLatin1Char('\n'));
}

} // namespace texts
