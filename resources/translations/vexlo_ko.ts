<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ko_KR">
<context>
    <name>AudienceControls</name>
    <message>
        <source>BOARD</source>
        <translation>전광판</translation>
    </message>
    <message>
        <source>The audience&apos;s board in a window of its own (F2)</source>
        <translation>관중용 전광판을 별도 창으로 엽니다 (F2)</translation>
    </message>
    <message>
        <source>LIVE PAGE</source>
        <translation>실시간 페이지</translation>
    </message>
    <message>
        <source>A page of the match for phones on this network</source>
        <translation>이 네트워크의 휴대폰에서 보는 경기 페이지</translation>
    </message>
    <message>
        <source>Port %1 is in use: no live page</source>
        <translation>포트 %1이(가) 사용 중입니다: 실시간 페이지 없음</translation>
    </message>
    <message>
        <source>Live page:</source>
        <translation>실시간 페이지:</translation>
    </message>
    <message>
        <source>No live page at %1</source>
        <translation>%1에서 실시간 페이지를 열 수 없음</translation>
    </message>
</context>
<context>
    <name>BallColourControls</name>
    <message>
        <source>UNDO</source>
        <translation>되돌리기</translation>
    </message>
    <message>
        <source>Back to the three values before the last click or slider move.</source>
        <translation>마지막으로 누르거나 슬라이더를 움직이기 전의 세 값으로 되돌립니다.</translation>
    </message>
    <message>
        <source>DEFAULTS</source>
        <translation>기본값</translation>
    </message>
    <message>
        <source>Back to hue 17, saturation 150, brightness 150.</source>
        <translation>색상 17, 채도 150, 명도 150으로 되돌립니다.</translation>
    </message>
    <message>
        <source>Ball colour taken: hue %1, saturation %2, brightness %3 and up.</source>
        <translation>공의 색을 잡았습니다: 색상 %1, 채도 %2, 명도 %3 이상.</translation>
    </message>
    <message>
        <source>Not the ball&apos;s colour: nothing changed. Click on the ball.</source>
        <translation>공의 색이 아닙니다: 바뀐 것이 없습니다. 공을 눌러 주세요.</translation>
    </message>
    <message>
        <source>Only a speck of that colour: nothing changed. Click on the ball.</source>
        <translation>그 색이 너무 작습니다: 바뀐 것이 없습니다. 공을 눌러 주세요.</translation>
    </message>
    <message>
        <source>That colour covers more than a ball: nothing changed.</source>
        <translation>그 색은 공보다 넓습니다: 바뀐 것이 없습니다.</translation>
    </message>
    <message>
        <source>No camera picture here: nothing changed.</source>
        <translation>여기에는 카메라 화면이 없습니다: 바뀐 것이 없습니다.</translation>
    </message>
</context>
<context>
    <name>BoardWindow</name>
    <message>
        <source>Waiting for the match</source>
        <translation>경기를 기다리는 중</translation>
    </message>
    <message>
        <source>Waiting for the ball</source>
        <translation>공을 기다리는 중</translation>
    </message>
    <message>
        <source>Kick-off</source>
        <translation>킥오프</translation>
    </message>
    <message>
        <source>Playing</source>
        <translation>경기 중</translation>
    </message>
    <message>
        <source>Paused</source>
        <translation>일시 정지</translation>
    </message>
    <message>
        <source>Goal for team %1!</source>
        <translation>%1팀 득점!</translation>
    </message>
    <message>
        <source>Result: draw</source>
        <translation>결과: 무승부</translation>
    </message>
    <message>
        <source>Result: team %1 wins</source>
        <translation>결과: %1팀 승리</translation>
    </message>
    <message>
        <source>Goal: team %1 with %2 left</source>
        <translation>득점: %1팀, %2 남음</translation>
    </message>
    <message>
        <source>The camera picture is lost</source>
        <translation>카메라 영상이 끊겼습니다</translation>
    </message>
</context>
<context>
    <name>CameraHost</name>
    <message>
        <source>&apos;%1...&apos; (%2 characters)</source>
        <translation>&apos;%1...&apos;(%2자)</translation>
    </message>
    <message>
        <source>host %1 is not an IPv4 address: four numbers from 0 to 255, no leading zeros</source>
        <translation>주소 %1은(는) IPv4 주소가 아닙니다. 0에서 255까지의 숫자 네 개를 앞자리 0 없이 점으로 이어 써 주세요.</translation>
    </message>
    <message>
        <source>host %1 is not a host name: labels of 1 to 63 letters, digits or hyphens (no hyphen first or last), 253 characters in all</source>
        <translation>주소 %1은(는) 호스트 이름이 아닙니다. 영문자, 숫자, 하이픈으로 된 1~63자 부분(하이픈으로 시작하거나 끝나지 않게)을 점으로 이어 모두 253자 이내로 써 주세요.</translation>
    </message>
</context>
<context>
    <name>LinkStatus</name>
    <message>
        <source>Connecting to the camera at %1…</source>
        <translation>%1 카메라에 연결하는 중…</translation>
    </message>
    <message>
        <source>Nothing at %1 takes the connection. Is the camera on, and on this network?</source>
        <translation>%1에서 연결을 받지 않습니다. 카메라가 켜져 있고 같은 네트워크에 있는지 확인하세요.</translation>
    </message>
    <message>
        <source>%1 takes the connection but sends nothing.</source>
        <translation>%1에 연결되었지만 아무것도 오지 않습니다.</translation>
    </message>
    <message>
        <source>The camera at %1 refused the user ID or password.</source>
        <translation>%1 카메라가 아이디 또는 비밀번호를 거부했습니다.</translation>
    </message>
    <message>
        <source>This computer cannot keep up: %1 % of the camera&apos;s pictures skipped</source>
        <translation>이 컴퓨터가 따라가지 못합니다: 카메라 사진의 %1 %를 건너뛰었습니다</translation>
    </message>
    <message>
        <source>The camera at %1 sent the program elsewhere (to %2)</source>
        <translation>%1 카메라가 프로그램을 다른 곳(%2)으로 보냈습니다</translation>
    </message>
    <message>
        <source>%1 answered, but not with a camera picture. Is this the camera&apos;s address?</source>
        <translation>%1에서 응답했지만 카메라 영상이 아닙니다. 카메라 주소가 맞는지 확인하세요.</translation>
    </message>
    <message numerus="yes">
        <source>Picture from %1 lost %n s ago, reconnecting…</source>
        <translation>
            <numerusform>%1의 영상이 %n초 전에 끊겼습니다. 다시 연결하는 중…</numerusform>
        </translation>
    </message>
    <message>
        <source>The camera&apos;s pictures arrive damaged</source>
        <translation>카메라 영상이 손상된 채로 들어옵니다</translation>
    </message>
    <message>
        <source>Click here to enter them again.</source>
        <translation>여기를 눌러 다시 입력하세요.</translation>
    </message>
    <message>
        <source>The camera sends %1 × %2 pictures; set it to %3 × %4.</source>
        <translation>카메라가 %1 × %2 영상을 보냅니다. %3 × %4(으)로 설정하세요.</translation>
    </message>
</context>
<context>
    <name>MatchRecord</name>
    <message>
        <source>cannot create its folder</source>
        <translation>폴더를 만들 수 없습니다</translation>
    </message>
    <message>
        <source>cannot open its file</source>
        <translation>파일을 열 수 없습니다</translation>
    </message>
    <message>
        <source>cannot write to its file</source>
        <translation>파일에 쓸 수 없습니다</translation>
    </message>
</context>
<context>
    <name>ResultsWindow</name>
    <message>
        <source>Page: %1</source>
        <translation>페이지: %1</translation>
    </message>
    <message>
        <source>No page: port %1 is in use</source>
        <translation>페이지 없음: 포트 %1 사용 중</translation>
    </message>
    <message>
        <source>Team %1</source>
        <translation>팀 %1</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>리셋</translation>
    </message>
    <message>
        <source>Draw</source>
        <translation>무승부</translation>
    </message>
    <message>
        <source>%1 won</source>
        <translation>%1 승리</translation>
    </message>
    <message>
        <source>Broker %1: connected</source>
        <translation>브로커 %1: 연결됨</translation>
    </message>
    <message>
        <source>Broker %1: refused the login</source>
        <translation>브로커 %1: 로그인 거부</translation>
    </message>
    <message>
        <source>Broker %1: connecting…</source>
        <translation>브로커 %1: 연결 중…</translation>
    </message>
    <message>
        <source>online</source>
        <translation>온라인</translation>
    </message>
    <message>
        <source>offline</source>
        <translation>오프라인</translation>
    </message>
    <message>
        <source>Two programs claim this field</source>
        <translation>두 프로그램이 이 경기장 이름을 씁니다</translation>
    </message>
    <message>
        <source>Tournament results</source>
        <translation>대회 결과</translation>
    </message>
    <message>
        <source>Save as CSV…</source>
        <translation>CSV로 저장…</translation>
    </message>
    <message>
        <source>Ended</source>
        <translation>종료</translation>
    </message>
    <message>
        <source>Field</source>
        <translation>경기장</translation>
    </message>
    <message>
        <source>Team 1</source>
        <translation>팀 1</translation>
    </message>
    <message>
        <source>Score</source>
        <translation>점수</translation>
    </message>
    <message>
        <source>Team 2</source>
        <translation>팀 2</translation>
    </message>
    <message>
        <source>Result</source>
        <translation>결과</translation>
    </message>
    <message>
        <source>Goals undone</source>
        <translation>취소된 골</translation>
    </message>
    <message>
        <source>Save the results</source>
        <translation>결과 저장</translation>
    </message>
    <message>
        <source>Comma-separated values (*.csv)</source>
        <translation>쉼표로 구분된 값 (*.csv)</translation>
    </message>
    <message>
        <source>Not saved: %1</source>
        <translation>저장하지 못함: %1</translation>
    </message>
    <message>
        <source>Saved</source>
        <translation>저장됨</translation>
    </message>
    <message>
        <source>No page at %1</source>
        <translation>%1에서 페이지를 열 수 없음</translation>
    </message>
</context>
<context>
    <name>SubWindowClass</name>
    <message>
        <source>Connected</source>
        <translation>연결되었습니다</translation>
    </message>
</context>
<context>
    <name>TeamNameField</name>
    <message>
        <source>Click to name the team</source>
        <translation>클릭하여 팀 이름 정하기</translation>
    </message>
    <message>
        <source>TEAM %1</source>
        <translation>%1팀</translation>
    </message>
</context>
<context>
    <name>TournamentStatusView</name>
    <message>
        <source>connected</source>
        <translation>연결됨</translation>
    </message>
    <message>
        <source>connecting…</source>
        <translation>연결 중…</translation>
    </message>
    <message>
        <source>refused by the broker</source>
        <translation>브로커가 거부함</translation>
    </message>
    <message>
        <source>Tournament · %1: %2</source>
        <translation>대회 · %1: %2</translation>
    </message>
    <message>
        <source>unsent results %1</source>
        <translation>보내지 못한 결과 %1</translation>
    </message>
</context>
<context>
    <name>WindowClass</name>
    <message>
        <source>I am the hue.
The lowest hue that counts as the ball (0 red to 30 yellow).</source>
        <translation>나는 색상입니다.
공으로 볼 가장 낮은 색상입니다 (0 빨강부터 30 노랑까지).</translation>
    </message>
    <message>
        <source>I am the saturation.
The lowest saturation (depth of colour) that counts as the ball.</source>
        <translation>나는 채도입니다.
공으로 볼 가장 낮은 채도(색의 진하기)입니다.</translation>
    </message>
    <message>
        <source>I am the value.
The lowest brightness that counts as the ball.</source>
        <translation>나는 명도입니다.
공으로 볼 가장 낮은 명도(밝기)입니다.</translation>
    </message>
    <message>
        <source>Match record not saved: %1</source>
        <translation>경기 기록이 저장되지 않았습니다: %1</translation>
    </message>
    <message>
        <source>Sound on or off (M)</source>
        <translation>소리 켜기/끄기 (M)</translation>
    </message>
    <message>
        <source>no sound</source>
        <translation>소리 없음</translation>
    </message>
    <message>
        <source>No sound device or sound server answered: the match goes on without sound.</source>
        <translation>소리 장치나 사운드 서버가 응답하지 않습니다. 경기는 소리 없이 진행됩니다.</translation>
    </message>
    <message>
        <source>START / STOP the match clock (Space)</source>
        <translation>경기 시계 시작 / 정지 (Space)</translation>
    </message>
    <message>
        <source>RESET: press twice to end the match</source>
        <translation>초기화: 두 번 누르면 경기가 끝납니다</translation>
    </message>
    <message>
        <source>Undo the last goal (Ctrl+Z)</source>
        <translation>마지막 골 취소 (Ctrl+Z)</translation>
    </message>
    <message>
        <source>Help (F1)</source>
        <translation>도움말 (F1)</translation>
    </message>
    <message>
        <source>The match clock is paused. Press START once the picture is back.</source>
        <translation>경기 시계가 멈췄습니다. 영상이 돌아오면 시작을 누르세요.</translation>
    </message>
    <message>
        <source>Match of %1 taken up: START goes on, RESET starts a new one</source>
        <translation>%1에 시작한 경기를 이어 갑니다: 시작으로 계속, 초기화로 새 경기</translation>
    </message>
    <message>
        <source>The clock starts with the first picture from the camera</source>
        <translation>카메라의 첫 영상이 오면 시계가 시작됩니다</translation>
    </message>
    <message>
        <source>PAUSED: the camera&apos;s picture was lost. START goes on</source>
        <translation>일시 정지: 카메라 영상이 끊겼습니다. 시작으로 계속합니다</translation>
    </message>
    <message>
        <source>PAUSED</source>
        <translation>일시 정지</translation>
    </message>
    <message>
        <source>No ball seen: press ON/OFF to check the colour</source>
        <translation>공이 보이지 않습니다: 켜기/끄기를 눌러 색을 확인하세요</translation>
    </message>
</context>
</TS>
