#pragma once

#include <QString>

// The platform's advertiser login page (LoginSite + "/"): plain modern UTF-8
// HTML that the program fills in, submits by its "Submit" link and reads the
// error of the last attempt from.
//
// What the program relies on:
//   inputs named entered_login, entered_password, entered_imagecode;
//   <a name="Submit" ...> submitting the form;
//   the picture code's <img> as the only element with an onload handler
//   mentioning "this", same-origin with the page;
//   the error as <div id="E" title="TEXT">, which the legacy rewrite turns
//   into <DIV id=E title=TEXT> (the program cuts TEXT up to the next ">").
//   Only id and title, in that order, and TEXT without blanks or ASCII
//   punctuation, so the rewrite writes it bare. No error, no element.
class LoginPage
{
public:
    static QString html(const QString &error, const QString &pictureAddress);
};
