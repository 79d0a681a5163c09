CREATE OR REPLACE PACKAGE logger IS
  PROCEDURE log(msg VARCHAR2);
  PROCEDURE log(n NUMBER);
  PROCEDURE log(msg VARCHAR2, level PLS_INTEGER);
END logger;
/
CREATE OR REPLACE PACKAGE BODY logger IS
  PROCEDURE log(msg VARCHAR2) IS
  BEGIN
    log(msg, 1);
  END;
  PROCEDURE log(n NUMBER) IS
  BEGIN
    log('number ' || n, 2);
  END;
  PROCEDURE log(msg VARCHAR2, level PLS_INTEGER) IS
  BEGIN
    DBMS_OUTPUT.PUT_LINE('[' || level || '] ' || msg);
  END;
END logger;
/
BEGIN
  logger.log('text');
  logger.log(42);
  logger.log('explicit', 3);
END;
/
