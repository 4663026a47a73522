// The group chat robot's webhook: takes posts and keeps them for the tests.
#include "SimServerCore.h"

using namespace SimHttp;

void SimServerCore::addRobotRoutes()
{
    Post("/robot/send", [this](const httplib::Request &req, httplib::Response &res) {
        const SimRobot::Answer answer =
            m_robot.receive(QString::fromStdString(req.target), QByteArray::fromStdString(req.body));
        if (answer.holdMs > 0 && !holdConnection(answer.holdMs))
            return;
        res.status = answer.status;
        res.set_content(answer.body.toStdString(), "application/json; charset=utf-8");
    });
    // What the robot was sent, one post per line: the address as requested, TAB, the body.
    Get("/sim/robot", [this](const httplib::Request &, httplib::Response &res) {
        QString text;
        for (const SimRobot::Post &post : m_robot.posts())
            text += post.target + QLatin1Char('\t') + QString::fromUtf8(post.body) + QLatin1Char('\n');
        sendText(res, text);
    });
}
