-- Positions of a stored unit's errors count in its stored source, which starts at the unit
-- kind: line 1 is the line holding PROCEDURE/FUNCTION/PACKAGE, its columns count from there.
CREATE OR REPLACE PROCEDURE pos_one_line IS BEGIN undefined_thing := 1; END;
/
CREATE OR REPLACE PROCEDURE pos_parse IS BEGIN x = 1; END;
/
CREATE OR REPLACE
  PROCEDURE pos_split IS
BEGIN
  undefined_thing := 1;
END;
/
CREATE OR REPLACE EDITIONABLE FUNCTION pos_fn RETURN NUMBER IS BEGIN RETURN 1 +; END;
/
