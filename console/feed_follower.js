"use strict";
// Follows a live page's feed: the WebSocket at /ws, its state handed to `show`, and the mark
// #link saying "live" or "reconnecting…". A feed silent for longer than its once-a-second
// message is taken for lost and opened again.
const feedSilenceMs = 3000;
let feedSocket = null;
let feedSilence = null;
let feedShow = null;

function setLink(up) {
  const link = document.getElementById("link");
  link.textContent = up ? "live" : "reconnecting…";
  link.className = up ? "" : "down";
}

function watchFeed() {
  clearTimeout(feedSilence);
  feedSilence = setTimeout(() => {
    setLink(false);
    if (feedSocket) {
      feedSocket.onclose = null;
      feedSocket.close();
    }
    openFeed();
  }, feedSilenceMs);
}

function openFeed() {
  feedSocket = new WebSocket((location.protocol === "https:" ? "wss://" : "ws://") + location.host + "/ws");
  watchFeed();
  feedSocket.onmessage = event => {
    setLink(true);
    watchFeed();
    feedShow(JSON.parse(event.data));
  };
  feedSocket.onclose = () => {
    setLink(false);
    feedSocket = null;
    clearTimeout(feedSilence);
    setTimeout(openFeed, 1000);
  };
}

function followFeed(show) {
  feedShow = show;
  openFeed();
}
