/*
 * #PROJNAME#
 * Author: #PROJAUTHOR#
 */
'use strict';

// Fills every element marked with data-year with the current year,
// for example the copyright line of the footer.
function showCurrentYear() {
  const year = String(new Date().getFullYear());
  document.querySelectorAll('[data-year]').forEach((element) => {
    element.textContent = year;
  });
}

document.addEventListener('DOMContentLoaded', () => {
  // The document is parsed: every element of the page can be reached here.
  showCurrentYear();
});
