// Harbour Lane Bakery: marks the current page in the navigation and answers the order form.
// "#PROJNAME#" below is filled in when the site is published.
var siteName = "#PROJNAME#";

(function markCurrentPage() {
  var page = location.pathname.split("/").pop() || "index.html";
  var links = document.querySelectorAll(".site-nav a");
  for (var i = 0; i < links.length; ++i) {
    if (links[i].getAttribute("href") === page) links[i].className = "current";
  }
})();

function demoOrder(form) {
  var result = form.querySelector(".form-result");
  result.textContent = "Thank you, " + form.name.value + "! " + siteName + " will write back soon.";
  result.hidden = false;
  return false;
}
