"""Each module here adds one part of the cloud: register(cloud) adds its routes,
control endpoints and deployment values. Modules are registered in name order."""
