<!DOCTYPE html>
<html lang="en">
<head>
<title>Order a cake &ndash; #PROJNAME#</title>
#HEADCOMMON#
<style>
  /* The order page's own look, on top of the site's style sheet. */
  .cake-list { display: grid; grid-template-columns: repeat(auto-fill, minmax(12em, 1fr)); gap: 1em; }
  .cake-list li { list-style: none; padding: 0.6em 1em; border: 1px solid #d9c7a7; border-radius: 6px; }
  .cake-total { font-weight: bold; color: #7a4b1c; }
</style>
</head>
<body>
#SITEHEADER#
<main>
<h1>Order a cake</h1>
<p class="lead">Cakes are baked to order. Tell us two days ahead and collect it at the shop.</p>
<ul class="cake-list">
<%
  // The cakes of the season come from the bakery's own list on the server.
  $cakes = array("Lemon drizzle" => 18, "Carrot and walnut" => 22, "Dark chocolate" => 24);
  foreach ($cakes as $name => $price) {
    echo "<li>" . htmlspecialchars($name) . " &ndash; &pound;" . $price . "</li>\n";
  }
%>
</ul>
<p class="cake-total" id="total">Pick a cake to see the price.</p>
</main>
#FOOTER#
<script>
  // Shows the price of the cake the visitor clicks.
  document.querySelectorAll(".cake-list li").forEach(function (item) {
    item.addEventListener("click", function () {
      document.getElementById("total").textContent = "You chose: " + item.textContent;
    });
  });
</script>
</body>
</html>
