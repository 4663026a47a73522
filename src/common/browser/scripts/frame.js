// Lets the caller know when the page has drawn a frame since `arm`: two
// animation frames later the first one has reached the screen.
(function (api, args) {
    'use strict';
    if (args.arm) {
        var token = ++api.frameToken;
        api.framesDrawn = 0;
        requestAnimationFrame(function () {
            requestAnimationFrame(function () {
                if (api.frameToken === token)
                    api.framesDrawn = token;
            });
        });
        return { ok: true, token: token };
    }
    return { ok: true, drawn: api.framesDrawn === args.token };
})
