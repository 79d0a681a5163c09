-- Package variables are initialised in declaration order when the package is first used.
CREATE OR REPLACE PACKAGE cfg IS
  base NUMBER := 10;
  derived NUMBER := base * 2;
  FUNCTION describe RETURN VARCHAR2;
END;
/
CREATE OR REPLACE PACKAGE BODY cfg IS
  label VARCHAR2(20) := 'cfg:' || derived;
  FUNCTION describe RETURN VARCHAR2 IS
  BEGIN
    RETURN label || ' base=' || base;
  END;
END;
/
BEGIN
  cfg.base := 1;
  DBMS_OUTPUT.PUT_LINE(cfg.describe || ' derived=' || cfg.derived);
END;
/
