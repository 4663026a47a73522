// The body's serialisation as the engine writes it.
(function (api, args) {
    'use strict';
    // Through the prototypes: a named image or form would shadow document.body.
    var body = api.member(document, 'body');
    return { ok: true, html: body ? String(api.member(body, 'innerHTML')) : '' };
})
