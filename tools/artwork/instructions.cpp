/*
 * Holds the fixed Korean wording for the usage instructions, the help texts of the view controls
 * and the login note. Each function builds its strings from literals and keeps no state, so they
 * can be called in any order.
 */
#include "instructions.h"

namespace instructions {

QString background_heading() {
    return QStringLiteral("AI 로봇 축구 경기를 시작하기 전에 꼭 읽어 주세요!");
}

QString help_heading() {
    return QStringLiteral("AI 로봇 축구 경기 사용 시 주의 사항");
}

QStringList items() {
    // Adjacent literals are joined with nothing between them, so the space closing a first half is
    // the only one between the two words. The entries carry no numbers of their own.
    return {
        QStringLiteral("이 프로그램은 로봇의 AI 카메라와 AI 로봇 축구 경기장 키트와 함께 "
                       "사용해야 합니다."),
        QStringLiteral("키트에 들어 있는 경기장 인쇄 도면을 사용하시기를 권장합니다."),
        QStringLiteral("카메라 영상 스트림의 비밀번호를 바꾸셨다면, 카메라 연결 화면 오른쪽 "
                       "위의 설정 버튼을 눌러 바꾼 비밀번호로 로그인해 주세요."),
        QStringLiteral("이 프로그램은 카메라에만 연결됩니다. 로봇은 따로 연결해서 조종해 "
                       "주세요."),
        QStringLiteral("경기 화면에서 각 팀 위쪽의 로봇 그림을 누르면 팀 색깔이 바뀝니다."),
        QStringLiteral("경기 화면으로 넘어간 뒤 START 버튼을 눌러야 경기가 시작됩니다."),
        QStringLiteral("경기가 시작되면 공을 경기장 한가운데에 놓아야 경기가 이어집니다."),
        QStringLiteral("카메라 화면에 노란색 물체가 여러 개 잡히거나 공 둘레에 윤곽선이 "
                       "그려지지 않으면, 오른쪽의 카메라 배경 ON/OFF 버튼을 누르고 하늘색 "
                       "원이 공에 꼭 맞을 때까지 슬라이더를 조절해 주세요."),
    };
}

QString view_toggle_name() {
    return QStringLiteral("배경 ON/OFF 버튼");
}
QString view_toggle_text() {
    return QStringLiteral("노란색을 뺀 나머지를 모두 검게 바꿉니다.");
}
QString hue_text() {
    return QStringLiteral("카메라 화면의 색상을 조절합니다.");
}
QString saturation_text() {
    return QStringLiteral("색의 진한 정도(채도)를 조절합니다.");
}
QString brightness_text() {
    return QStringLiteral("화면의 밝기(명도)를 조절합니다.");
}

QStringList login_note_lines() {
    // The second and third entries are one sentence split in two, so they have to stay together in
    // this order.
    return {
        QStringLiteral("처음 ID와 비밀번호는 카메라 공장 초기값입니다."),
        QStringLiteral("영상 스트림 비밀번호를 바꾸셨다면"),
        QStringLiteral("바꾼 비밀번호를 입력해 주세요."),
    };
}

} // namespace instructions
