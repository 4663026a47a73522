// The body's serialisation as the engine writes it.
(function (api, args) {
    'use strict';
    var body = document.body;
    return { ok: true, html: body ? body.innerHTML : '' };
})
