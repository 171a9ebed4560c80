// The console's token, asked for once: the answer sets a cookie that the browser keeps.
"use strict";

document.getElementById("login").addEventListener("submit", async (event) => {
  event.preventDefault();
  const error = document.getElementById("login-error");
  error.textContent = "";
  try {
    const answer = await fetch("/login", {
      method: "POST",
      headers: { "Content-Type": "application/json" },
      body: JSON.stringify({ token: document.getElementById("token").value }),
    });
    if (answer.ok) {
      location.replace("/");
      return;
    }
    error.textContent = answer.status === 401 ? "令牌不对" : "登录失败（" + answer.status + "）";
  } catch (failure) {
    error.textContent = "连不上控制台";
  }
});
